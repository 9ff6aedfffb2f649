// The field list beside the Field Data screen's pages, behind the IFieldList seam: a
// read-only record grid on the fields, in the table's own order.
#pragma once

class QWidget;
class IFieldList;
class TDataSource;

// A new field list on Fields (the data source of the fields table), a child of Parent.
IFieldList* CreateFieldList(TDataSource& fields, QWidget* parent);
