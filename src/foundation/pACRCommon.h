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

// The folders of a running program, without a trailing "/".
struct TAppFolders {
  QString Program;  // the executable's folder: the program and its helper
  QString Shipped;  // what is shipped: definitions, the template, update tables, ready reports, texts
  QString Data;     // the application folder: settings, error log, Common, Local, databases, ...
};

// The one decision of where the folders lie, for an executable in ProgramFolder. A program run
// from the package (its folder is ".../lib/acreline" with ".../share/acreline" beside) ships
// from that share folder; a staged or portable folder ships from itself. The data stays beside
// the executable when its folder is writable and the program does not run from the package;
// else it lies in UserDataFolder.
TAppFolders DecideAppFolders(const QString& programFolder, bool programFolderWritable, const QString& userDataFolder);
// The user's own folder for the data: $XDG_DATA_HOME/Acreline (by default ~/.local/share/Acreline).
QString GetUserDataFolder();

// The application folder (TAppFolders::Data) of this process, decided once; the root stays "/".
QString GetAppFolder();
QString GetShippedFolder();
QString GetProgramFolder();
// Points all three folders at Folder, as a portable folder (tests and tools); an empty text
// restores the decision for the executable.
void SetAppFolder(const QString& folder);
// Points the three folders at Folders (tests); empty texts restore the decision.
void SetAppFolders(const TAppFolders& folders);

// Path with one trailing "/"; an empty Path stays empty.
QString AddTrailingBackslash(const QString& path);

// Subfolders that are never created here; without a trailing "/".
QString GetCommonFolder();
QString GetLocalFolder();
QString GetUpdateCommonTablesFolder();  // in the shipped folder
QString GetSettingsFolder();
QString GetGridSettingsFile();  // ACRGrid.ini in the Settings folder

// Created (one level) when missing; an empty text when it neither exists nor can be made.
QString GetPicturesFolder();  // without a trailing "/"
QString GetBackupFolder();    // with a trailing "/"
QString GetTempFolder();      // with a trailing "/"
QString GetTempListsFolder(); // with a trailing "/"

// TblDef of the shipped folder with a trailing "/"; an empty text when it does not exist
// (never created).
QString GetTableDefinitionsFolder();

// The shipped template of a new field database (Common/EmptyACRTables.zip).
QString GetEmptyTablesArchive();

// The folder that holds the system's programs (where the desktop opener lives).
QString GetWindowsFolder();

// Files in the application folder.
QString GetSettingsFile();   // ACR_Settings.ini
QString GetErrorLogFile();   // ErrorLog.txt
// Texts in the shipped folder.
QString GetLicenseFile();    // License.txt
QString GetReadmeFile();     // Readme.txt
