// The list of fields beside the Field Data screen's pages. It shows the rows of a data
// source's table (the fields) and keeps the table's current record on its focused row, so
// choosing a row makes that field current.
#pragma once

class QWidget;

enum class TFieldListMove { First, Prior, Next, Last };

// The field grid's exports, in the order of the main window's File menu.
enum class TFieldGridExport { Excel, Csv, Tab, Html };

class IFieldList {
public:
  virtual ~IFieldList() = default;

  // The widget to place in the screen.
  virtual QWidget* Widget() = 0;

  // Moves the focused row to the first, previous, next or last row in the order, filter and
  // grouping the list shows (not in table order); the table follows, storing a pending edit
  // of the field left by its own rule. Nothing happens past either end.
  virtual void MoveFocusedRow(TFieldListMove move) = 0;

  // The commands of the screen's five field-list buttons.
  virtual void BestFit() = 0;
  virtual void Customize() = 0;
  virtual void FullExpand() = 0;
  virtual void FullCollapse() = 0;
  virtual void Preview() = 0;
};
