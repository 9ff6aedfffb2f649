// The main window's Find First and Find Next on the fields.
#pragma once

#include <QString>

class QWidget;
class TDataSource;

// Find First (FirstSearch) and Find Next on Source's table with the remembered Field and
// Value, which come back as the user left them. A first search, or a next search with no
// value yet, asks with the locate dialog (First as its default button); a next search with
// a value moves silently to the next record whose field equals it in any letter case.
// True when a record was found; any failure is false, without a message.
bool LocateRecord(TDataSource* source, bool firstSearch, QString& field, QString& value, QWidget* parent = nullptr);
