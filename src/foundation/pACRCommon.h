// Names of the application's folders and files, and the paths built from them.
// Every path is the application folder plus a name; "/" separates folders.
#pragma once

#include <QString>

// The application title: the task-bar title and the name of the single-instance channel.
inline constexpr const char* kAppTitle = "Acreline";

// Files in the application folder.
inline constexpr const char* kSettingsFileName = "ACR_Settings.ini";
inline constexpr const char* kErrorLogFileName = "ErrorLog.txt";
inline constexpr const char* kLicenseFileName = "License.txt";
inline constexpr const char* kReadmeFileName = "Readme.txt";
inline constexpr const char* kGridSettingsFileName = "ACRGrid.ini";

// The application folder: the executable's folder, without a trailing "/" (the root stays "/").
QString GetAppFolder();
// Points GetAppFolder at Folder (tests and tools); an empty text restores the executable's folder.
void SetAppFolder(const QString& folder);

// Path with one trailing "/"; an empty Path stays empty.
QString AddTrailingBackslash(const QString& path);

// Subfolders that are never created here; without a trailing "/".
QString GetCommonFolder();
QString GetLocalFolder();
QString GetUpdateCommonTablesFolder();
QString GetSettingsFolder();
QString GetGridSettingsFile();  // ACRGrid.ini in the Settings folder

// Created (one level) when missing; an empty text when it neither exists nor can be made.
QString GetPicturesFolder();  // without a trailing "/"
QString GetBackupFolder();    // with a trailing "/"
QString GetTempFolder();      // with a trailing "/"
QString GetTempListsFolder(); // with a trailing "/"

// TblDef with a trailing "/"; an empty text when it does not exist (never created).
QString GetTableDefinitionsFolder();

// The folder that holds the system's programs (where the desktop opener lives).
QString GetWindowsFolder();

// Files in the application folder.
QString GetSettingsFile();   // ACR_Settings.ini
QString GetErrorLogFile();   // ErrorLog.txt
