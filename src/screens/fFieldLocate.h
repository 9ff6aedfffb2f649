// Finding records on the Field Data screen: the navigators' Locate and Search, and the main
// window's Find First and Find Next.
#pragma once

#include <QString>

class QWidget;
class TDataSource;
class TDBNavigator;
class TTable;

// The field a table's Locate preselects ("Field Name" for Fields.DB, ...), by the table's
// file name in any letter case; empty for a table without one.
QString LocateSearchField(const QString& tableName);

// Sets up the dialogs the navigator opens: Locate on its table's search field, ready for
// a first search; when SearchTable is given, Search browses it (opened when closed) so that
// the screen does not move. Filter keeps the dialog's own settings.
void SetUpNavigatorDialogs(TDBNavigator* navigator, TTable* searchTable = nullptr);

// Find First (FirstSearch) and Find Next on Source's table with the remembered Field and
// Value, which come back as the user left them. A first search, or a next search with no
// value yet, asks with the locate dialog (First as its default button); a next search with
// a value moves silently to the next record whose field equals it in any letter case.
// True when a record was found; any failure is false, without a message.
bool LocateRecord(TDataSource* source, bool firstSearch, QString& field, QString& value, QWidget* parent = nullptr);
