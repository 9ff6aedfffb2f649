// The foundation services in one include: folders and settings, the application folder's
// setup, the error log, archives, file utilities and durable file steps, ini files, shared
// exceptions and the user-interaction seam.
#pragma once

#include "pACRCommon.h"
#include "pAppFolderSetup.h"
#include "pCrashPoint.h"
#include "pDurableFiles.h"
#include "pErrorLog.h"
#include "pExceptions.h"
#include "pFileUtils.h"
#include "pIniFile.h"
#include "pSettings.h"
#include "pUserInterface.h"
#include "pZip.h"
