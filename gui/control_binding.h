#pragma once

// Copies between the control kit's controls (what presenters hold) and Qt widgets: a view
// pushes the presenter's state into its widgets after each handler and pulls what the user
// changed before the next one.

#include <QColor>
#include <QString>

#include <cstdint>

#include "host/controls.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QWidget;

namespace tabrix {

inline QString qtText(const std::string& text) { return QString::fromStdString(text); }
// A host colour value (blue, green and red from the high byte down) as Qt's colour.
QColor hostColour(int32_t colour);

void pushControl(const Control& control, QWidget& widget);
void push(const Label& label, QLabel& widget);
void push(const TextBox& box, QLineEdit& widget);
// The text, and the caret and selection where the presenter put them.
void push(const TextBox& box, QPlainTextEdit& widget);
void push(const ComboBox& box, QComboBox& widget);
void push(const CommandButton& button, QAbstractButton& widget);
// A grid whose row 0 is the header.
void push(const FlexGrid& grid, QTableWidget& widget);

void pull(const QLineEdit& widget, TextBox& box);
// The text, and where the caret and the selection are (in characters, as the presenters count).
void pull(const QPlainTextEdit& widget, TextBox& box);
void pull(const QComboBox& widget, ComboBox& box);
// The current row (1-based: row 0 is the header) and the other end of the selected rows.
void pull(const QTableWidget& widget, FlexGrid& grid);

}  // namespace tabrix

class QCheckBox;
class QListWidget;
class QRadioButton;

namespace tabrix {

// A check box and an option button: caption and value, and the value back.
void push(const CheckBox& box, QCheckBox& widget);
void pull(const QCheckBox& widget, CheckBox& box);
void push(const OptionButton& option, QRadioButton& widget);
void pull(const QRadioButton& widget, OptionButton& option);

// A list with one current entry.
void push(const ListBox& list, QListWidget& widget);
void pull(const QListWidget& widget, ListBox& list);
// A list with extended selection: its entries and which are selected, and back.
void push(const MultiSelectListBox& list, QListWidget& widget);
void pull(const QListWidget& widget, MultiSelectListBox& list);

}  // namespace tabrix
