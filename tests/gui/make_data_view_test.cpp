// The make-data dialog driven through its widgets as a user drives it: opened from the menu and
// from the cell menu over a selected block, a type picked in a row's drop-down, inputs typed into
// the editors that open over the cells, the cells' colours, a run whose rows land in the sheet,
// the guess button, a refused input, and ESC stopping a run.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

#include "gui/desktop_host.h"
#include "gui/dialog_views.h"
#include "gui/make_data_view.h"
#include "gui/sheet_model.h"
#include "gui/sheet_view.h"
#include "gui/workbook_window.h"
#include "host/command_table.h"
#include "platform/command_bars.h"
#include "platform/spreadsheet.h"
#include "tests/support/memory_settings.h"
#include "tests/support/temp_folder.h"

using namespace tabrix;

namespace {

// The light red of an input the type needs, and the white of one it may take.
const QColor kRequired(0xFF, 0xC0, 0xC0);
const QColor kEditable(0xFF, 0xFF, 0xFF);

struct Window {
  testing::TempFolder folder{"gui"};
  DesktopHost host{std::make_unique<testing::MemorySettings>(), folder / "data"};
  WorkbookWindow window{host};
  std::vector<Message> asked;
  Answer answer = Answer::Yes;  // the answer to every question

  Window() {
    host.ui().answerFor = [this](const Message& message) -> std::optional<Answer> {
      asked.push_back(message);
      return message.buttons == MessageButtons::Ok ? Answer::Ok : answer;
    };
    installDialogViews(host, window);
    window.show();
  }

  Worksheet& sheet() { return host.workbook()->activeSheet(); }

  // Selects a block of the grid as the user drags over it (rows and columns counted from 1).
  void select(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    window.showWorkbook();
    SheetView* view = window.view();
    const QModelIndex from = window.model()->index(firstRow - 1, firstColumn - 1);
    view->setCurrentIndex(from);
    view->selectionModel()->select(QItemSelection(from, window.model()->index(lastRow - 1, lastColumn - 1)),
                                   QItemSelectionModel::ClearAndSelect);
  }

  // Opens the dialog from the DBﾂｰﾙ menu over the selection; null unless it shows and is active.
  MakeDataView* openDialog() {
    window.runControl(*window.menuControl(QStringLiteral("選択された範囲にﾃﾞｰﾀを自動作成")));
    auto* view = window.findChild<MakeDataView*>();
    return view && QTest::qWaitForWindowActive(view) ? view : nullptr;
  }

  bool asks(const std::string& text) const {
    return std::any_of(asked.begin(), asked.end(), [&](const Message& m) { return m.text == text; });
  }
};

// A control of the cell menu's "DBツール" entry, at any depth.
CommandBarControl* cellMenuControl(DesktopHost& host, const std::string& caption) {
  CommandBar* bar = host.application().commandBars().find(std::string(kCellBarName));
  CommandBarControl* popup = bar ? bar->controls().findByCaption(std::string(kCellMenuCaption)) : nullptr;
  std::function<CommandBarControl*(ControlList&)> find = [&](ControlList& controls) -> CommandBarControl* {
    for (const auto& control : controls.items()) {
      if (control->caption == caption) return control.get();
      if (CommandBarControl* inner = find(control->controls())) return inner;
    }
    return nullptr;
  };
  return popup ? find(popup->controls()) : nullptr;
}

QModelIndex gridCell(MakeDataView& view, int row, int column) { return view.grid()->model()->index(row, column); }

void clickGridCell(MakeDataView& view, int row, int column) {
  QTest::mouseClick(view.grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view.grid()->visualRect(gridCell(view, row, column)).center());
}

QString gridText(MakeDataView& view, int row, int column) { return view.grid()->item(row, column)->text(); }
QColor gridColour(MakeDataView& view, int row, int column) {
  return view.grid()->item(row, column)->background().color();
}

// Picks a type from the drop-down that opens over the row's type cell.
bool pickType(MakeDataView& view, int row, const QString& type) {
  clickGridCell(view, row, frmMakeData::CREATE_TYPE);
  QComboBox* editor = view.typeEditor();
  const int index = editor->findText(type);
  if (!editor->isVisible() || index < 0) return false;
  editor->setCurrentIndex(index);
  emit editor->activated(index);
  return true;
}

// Types text as the keyboard (or an input method) delivers it, characters beyond Latin-1 too.
void typeText(QWidget* editor, const QString& text) {
  // One key a character: a character beyond the basic plane comes as its two halves at once.
  for (const char32_t ch : text.toUcs4()) {
    const QString key = QString::fromUcs4(&ch, 1);
    QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, key, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, key, Qt::NoModifier);
  }
}

// Types into the editor that opens over an input cell and presses Enter.
void typeInto(MakeDataView& view, int row, int column, const QString& text) {
  clickGridCell(view, row, column);
  QWidget* editor = QApplication::focusWidget();
  QVERIFY(editor);
  typeText(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

}  // namespace

class MakeDataViewTest : public QObject {
  Q_OBJECT

 private slots:
  void opensFromTheMenuAndTheCellMenu();
  void typedRowsAreWrittenIntoTheSheet();
  void guessedTypesAndARefusedCount();
  void escapeStopsARun();
  void sampleSheetIsMadeAndFilled();
};

void MakeDataViewTest::opensFromTheMenuAndTheCellMenu() {
  struct Case {
    const char* name;
    bool cellMenu;
    const char* caption;
  };
  const Case cases[] = {{"DBﾂｰﾙ menu", false, "選択された範囲にﾃﾞｰﾀを自動作成"},
                        {"cell menu, its sub-menu", true, "選択された範囲にﾃﾞｰﾀを自動作成"},
                        {"cell menu, its own entry", true, "選択範囲にﾃﾞｰﾀ作成"}};
  for (const Case& c : cases) {
    Window w;
    w.sheet().setValue(1, 1, std::string("社員番号"));
    w.sheet().setValue(1, 3, std::string("𠮷田の\"メモ\""));
    w.select(1, 1, 6, 3);
    CommandBarControl* control = c.cellMenu ? cellMenuControl(w.host, c.caption)
                                            : w.window.menuControl(QString::fromUtf8(c.caption));
    QVERIFY2(control, c.name);
    w.window.runControl(*control);
    auto* view = w.window.findChild<MakeDataView*>();
    QVERIFY2(view && view->isVisible(), c.name);
    QCOMPARE(view->windowTitle(), QStringLiteral("ダミーデータ生成設定"));
    // One grid row per selected column, titled from the first selected row.
    QCOMPARE(view->grid()->rowCount(), 3);
    QCOMPARE(gridText(*view, 0, frmMakeData::OUTPUT_COLUMN), QStringLiteral("A:社員番号"));
    QCOMPARE(gridText(*view, 1, frmMakeData::OUTPUT_COLUMN), QStringLiteral("B"));
    QCOMPARE(gridText(*view, 2, frmMakeData::OUTPUT_COLUMN), QStringLiteral("C:𠮷田の\"メモ\""));
    QCOMPARE(view->headerRowInput()->text(), QStringLiteral("1"));
    QCOMPARE(view->startRowInput()->text(), QStringLiteral("2"));
    QCOMPARE(view->countInput()->text(), QStringLiteral("5"));
    QVERIFY(view->textFormat()->isChecked());
    QVERIFY(!view->progressBar()->isVisible());
    QVERIFY2(w.asked.empty(), c.name);
  }
}

void MakeDataViewTest::typedRowsAreWrittenIntoTheSheet() {
  Window w;
  w.sheet().setValue(1, 1, std::string("番号"));
  w.sheet().setValue(1, 2, std::string("名前"));
  w.sheet().setValue(5, 1, std::string("残る"));
  w.select(1, 1, 4, 2);
  MakeDataView* view = w.openDialog();
  QVERIFY(view);

  // The type drop-down opens over the cell clicked; the type chosen colours the inputs it needs.
  clickGridCell(*view, 0, frmMakeData::CREATE_TYPE);
  QVERIFY(view->typeEditor()->isVisible());
  QCOMPARE(view->typeEditor()->geometry(), view->grid()->visualRect(gridCell(*view, 0, frmMakeData::CREATE_TYPE)));
  QVERIFY(pickType(*view, 0, QStringLiteral("数値連番")));
  QVERIFY(!view->typeEditor()->isVisible());
  QCOMPARE(gridText(*view, 0, frmMakeData::CREATE_TYPE), QStringLiteral("数値連番"));
  QCOMPARE(gridColour(*view, 0, frmMakeData::INPUT_VALUE), kRequired);
  QCOMPARE(gridColour(*view, 0, frmMakeData::OUTPUT_BITS), kEditable);
  QCOMPARE(gridColour(*view, 0, frmMakeData::NUM_INTERVAL), kRequired);
  QVERIFY(!gridText(*view, 0, frmMakeData::REMARKS).isEmpty());

  // The value box and the interval list open over their cells and hand their text back.
  typeInto(*view, 0, frmMakeData::INPUT_VALUE, QStringLiteral("10"));
  QCOMPARE(gridText(*view, 0, frmMakeData::INPUT_VALUE), QStringLiteral("10"));
  QVERIFY(!view->valueEditor()->isVisible());
  typeInto(*view, 0, frmMakeData::NUM_INTERVAL, QStringLiteral("2"));
  QCOMPARE(gridText(*view, 0, frmMakeData::NUM_INTERVAL), QStringLiteral("2"));
  QCOMPARE(view->intervalEditor()->count(), 1);  // a number's interval is a plain step

  // A value typed and left by clicking elsewhere is kept too.
  QVERIFY(pickType(*view, 1, QStringLiteral("固定値")));
  QCOMPARE(gridColour(*view, 1, frmMakeData::INPUT_VALUE), kEditable);
  clickGridCell(*view, 1, frmMakeData::INPUT_VALUE);
  QVERIFY(view->valueEditor()->hasFocus());
  typeText(view->valueEditor(), QStringLiteral("𠮷野 O'Brien"));
  clickGridCell(*view, 1, frmMakeData::OUTPUT_COLUMN);
  QCOMPARE(gridText(*view, 1, frmMakeData::INPUT_VALUE), QStringLiteral("𠮷野 O'Brien"));

  QTest::mouseClick(view->createButton(), Qt::LeftButton);
  QVERIFY(w.asks("データ作成完了しました。"));
  Worksheet& sheet = w.sheet();
  for (int row = 2; row <= 4; ++row) {
    QCOMPARE(sheet.text(row, 1), std::to_string(10 + 2 * (row - 2)));
    QCOMPARE(sheet.text(row, 2), std::string("𠮷野 O'Brien"));
  }
  QCOMPARE(sheet.text(5, 1), std::string("残る"));  // past the count
  QCOMPARE(sheet.text(1, 1), std::string("番号"));  // the title row
  // The workbook window shows the rows, and the dialog is back at rest.
  QCOMPARE(w.window.model()->data(w.window.model()->index(3, 1), Qt::DisplayRole).toString(), QStringLiteral("𠮷野 O'Brien"));
  QVERIFY(!view->progressBar()->isVisible());
  QCOMPARE(view->windowTitle(), QStringLiteral("ダミーデータ生成設定"));
  QCOMPARE(view->statusLabel()->text(), QStringLiteral("データ作成完了しました。"));
}

void MakeDataViewTest::guessedTypesAndARefusedCount() {
  Window w;
  w.sheet().setValue(1, 1, std::string("氏名"));
  w.sheet().setValue(1, 2, std::string("郵便番号"));
  w.sheet().setValue(1, 3, std::string("備考"));
  w.select(1, 1, 3, 3);
  MakeDataView* view = w.openDialog();
  QVERIFY(view);

  QTest::mouseClick(view->guessButton(), Qt::LeftButton);
  QCOMPARE(gridText(*view, 0, frmMakeData::CREATE_TYPE), QStringLiteral("氏名"));
  QCOMPARE(gridText(*view, 1, frmMakeData::CREATE_TYPE), QStringLiteral("郵便番号"));
  QCOMPARE(gridText(*view, 2, frmMakeData::CREATE_TYPE), QString());  // no type has that title

  // A count that is no number is refused before anything is written, and the box gets the focus.
  view->countInput()->setText(QStringLiteral("二十"));
  QTest::mouseClick(view->createButton(), Qt::LeftButton);
  QVERIFY(!w.asks("データ作成完了しました。"));
  QVERIFY(std::any_of(w.asked.begin(), w.asked.end(), [](const Message& m) { return m.icon == MessageIcon::Error; }));
  QVERIFY(view->countInput()->hasFocus());
  QCOMPARE(w.sheet().text(2, 1), std::string());

  view->countInput()->setText(QStringLiteral("2"));
  QTest::mouseClick(view->createButton(), Qt::LeftButton);
  QVERIFY(w.asks("データ作成完了しました。"));
  QVERIFY(!w.sheet().text(3, 1).empty());
  QVERIFY(w.sheet().text(4, 1).empty());
  QCOMPARE(w.sheet().text(2, 2).size(), std::string("123-4567").size());
  QCOMPARE(w.sheet().text(2, 3), std::string());  // the column left without a type
}

void MakeDataViewTest::escapeStopsARun() {
  Window w;
  w.select(1, 1, 2, 2);
  MakeDataView* view = w.openDialog();
  QVERIFY(view);
  for (int row = 0; row < 2; ++row) {
    QVERIFY(pickType(*view, row, QStringLiteral("数値連番")));
    typeInto(*view, row, frmMakeData::INPUT_VALUE, QStringLiteral("1"));
    typeInto(*view, row, frmMakeData::NUM_INTERVAL, QStringLiteral("1"));
  }
  view->countInput()->setText(QStringLiteral("20000"));
  // ESC once the run has begun (the first time it lets events through), after the progress
  // had the time to show.
  bool pressed = false, progressShown = false;
  QString caption;
  QTimer::singleShot(0, view, [&] {
    QTest::qWait(250);
    progressShown = view->progressBar()->isVisible();
    caption = view->windowTitle();
    pressed = true;
    QTest::keyClick(view->countInput(), Qt::Key_Escape);
  });
  QTest::mouseClick(view->createButton(), Qt::LeftButton);
  QVERIFY(pressed);
  QVERIFY(progressShown);
  QVERIFY2(caption.startsWith(QStringLiteral("データ生成中")), qPrintable(caption));
  QVERIFY(w.asks("中断キーが押されました。\r終了しますか？"));
  QCOMPARE(view->form().lastRunEnd(), frmMakeData::RunEnd::Stopped);
  // The second column was never reached; the dialog stays open for another run.
  QCOMPARE(w.sheet().text(2, 2), std::string());
  QVERIFY(view->isVisible());
  QVERIFY(view->createButton()->isEnabled());
  QVERIFY(!view->progressBar()->isVisible());
}

void MakeDataViewTest::sampleSheetIsMadeAndFilled() {
  // The sample sheet gets a column for each type, guessed from its title; asked whether to
  // fill it as it is, the user says yes or no.
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    Window w;
    w.answer = answer;
    Worksheet& before = w.sheet();
    w.select(1, 1, 1, 1);
    MakeDataView* view = w.openDialog();
    QVERIFY(view);
    QTest::mouseClick(view->sampleButton(), Qt::LeftButton);
    QVERIFY(w.asks("データ生成オプション変更なしでサンプルデータを作成しますか。"));
    Worksheet& sample = w.sheet();
    QVERIFY(&sample != &before);
    QCOMPARE(w.window.model()->sheet(), &sample);  // the window shows it
    const int types = static_cast<int>(view->form().ComboType.List.size());
    QCOMPARE(view->grid()->rowCount(), types);
    QCOMPARE(QString::fromStdString(sample.text(1, 1)), view->form().ComboType.List.front().c_str());
    for (int row = 0; row < types; ++row)
      QCOMPARE(gridText(*view, row, frmMakeData::CREATE_TYPE), QString::fromStdString(sample.text(1, row + 1)));
    const bool filled = answer == Answer::Yes;
    QCOMPARE(w.asks("データ作成完了しました。"), filled);
    QCOMPARE(!sample.text(2, 1).empty(), filled);
    QCOMPARE(!sample.text(11, types).empty(), filled);
    QVERIFY(sample.text(12, 1).empty());
  }
}

QTEST_MAIN(MakeDataViewTest)
#include "make_data_view_test.moc"
