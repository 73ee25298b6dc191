// The dialogs' keys: Esc presses the dialog's Cancel button and does nothing in a dialog without
// one, Enter presses the button the presenter made the default and no other button, and Tab walks
// the controls in the order they are shown.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "gui/desktop_host.h"
#include "gui/dialog_views.h"
#include "gui/logical_name_view.h"
#include "gui/make_data_view.h"
#include "gui/related_data_view.h"
#include "gui/workbook_window.h"
#include "platform/spreadsheet.h"
#include "tests/support/memory_settings.h"
#include "tests/support/temp_folder.h"

using namespace tabrix;

namespace {

struct Window {
  testing::TempFolder folder{"gui"};
  DesktopHost host{std::make_unique<testing::MemorySettings>(), folder / "data"};
  WorkbookWindow window{host};
  std::vector<Message> asked;

  Window() {
    host.ui().answerFor = [this](const Message& message) -> std::optional<Answer> {
      asked.push_back(message);
      return message.buttons == MessageButtons::Ok ? Answer::Ok : Answer::No;
    };
    installDialogViews(host, window);
    window.show();
  }

  // Runs a command from the DBﾂｰﾙ menu; the dialog it opened, shown and active.
  template <class View>
  View* open(const QString& caption) {
    CommandBarControl* control = window.menuControl(caption);
    if (!control) return nullptr;
    window.runControl(*control);
    // The one shown: a closed one may still wait to be deleted.
    View* view = nullptr;
    for (View* each : window.findChildren<View*>())
      if (each->isVisible()) view = each;
    if (!view || !QTest::qWaitForWindowActive(view)) return nullptr;
    return view;
  }

  bool asks(const std::string& text) const {
    return std::any_of(asked.begin(), asked.end(), [&](const Message& m) { return m.text == text; });
  }
};

constexpr const char* kMakeData = "選択された範囲にﾃﾞｰﾀを自動作成";
constexpr const char* kLogicalNames = "論理名を取得";
constexpr const char* kRelatedData = "ﾃｰﾌﾞﾙ関係で自動ﾃﾞｰﾀ作成";

// Where Tab goes from each widget in turn, starting at the first.
QList<QWidget*> tabWalk(QWidget* first, int steps) {
  first->setFocus();
  QList<QWidget*> walked;
  for (int i = 0; i < steps; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << QApplication::focusWidget();
  }
  return walked;
}

}  // namespace

class DialogKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void escapePressesOnlyACancelButton();
  void enterPressesOnlyTheDefaultButton();
  void tabWalksTheControlsAsShown();
};

void DialogKeysTest::escapePressesOnlyACancelButton() {
  struct Case {
    const char* caption;
    std::function<QDialog*(Window&)> open;
    bool cancels;  // the dialog has a Cancel button for Esc to press
  };
  const Case cases[] = {
      {kRelatedData, [](Window& w) { return w.open<RelatedDataView>(QString::fromUtf8(kRelatedData)); }, true},
      {kLogicalNames, [](Window& w) { return w.open<LogicalNameView>(QString::fromUtf8(kLogicalNames)); }, true},
      // Without one, Esc leaves the dialog and what was typed into it alone (an ESC meant to stop
      // a run that has just ended must not throw the grid away).
      {kMakeData, [](Window& w) { return w.open<MakeDataView>(QString::fromUtf8(kMakeData)); }, false},
  };
  for (const Case& c : cases) {
    Window w;
    QPointer<QDialog> view = c.open(w);
    QVERIFY2(view, c.caption);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(view && view->isVisible(), !c.cancels);
    QVERIFY2(w.asked.empty(), c.caption);
    // Opened again, the command gives a dialog that works.
    QDialog* again = c.open(w);
    QVERIFY2(again && again->isVisible(), c.caption);
  }

  // The close box lets the make-data presenter go with its view; the next opening is new.
  Window w;
  QPointer<MakeDataView> view = w.open<MakeDataView>(QString::fromUtf8(kMakeData));
  QVERIFY(view);
  frmMakeData* form = &view->form();
  QVERIFY(form->Loaded);
  view->close();
  QVERIFY(!form->Loaded);
  QTRY_VERIFY(!view);
  auto* again = w.open<MakeDataView>(QString::fromUtf8(kMakeData));
  QVERIFY(again && again->form().Loaded);
}

void DialogKeysTest::enterPressesOnlyTheDefaultButton() {
  {
    // The logical-name dialog's OK is its default: Enter in a box presses it.
    Window w;
    auto* view = w.open<LogicalNameView>(QString::fromUtf8(kLogicalNames));
    QVERIFY(view);
    view->mappingInput()->clear();
    auto* box = view->findChildren<QLineEdit*>().back();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(w.asks("パスを指定してください。"));
  }
  {
    // The make-data dialog names no default: Enter in a box presses no button (the guess
    // button would give the titled column a type, the create button would run).
    Window w;
    w.host.workbook()->activeSheet().setValue(1, 1, std::string("氏名"));
    w.host.workbook()->activeSheet().setSelection({CellRect{1, 1, 3, 1}});
    w.window.showWorkbook();
    auto* view = w.open<MakeDataView>(QString::fromUtf8(kMakeData));
    QVERIFY(view);
    for (QLineEdit* box : {view->headerRowInput(), view->startRowInput(), view->countInput()}) {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Return);
    }
    QVERIFY(w.asked.empty());
    QCOMPARE(view->grid()->item(0, frmMakeData::CREATE_TYPE)->text(), QString());
    QCOMPARE(view->form().lastRunEnd(), frmMakeData::RunEnd::None);
    QVERIFY(view->isVisible());
    // On a grid cell Enter opens the cell's editor, as a click does.
    view->grid()->setFocus();
    view->grid()->setCurrentCell(0, frmMakeData::CREATE_TYPE);
    QTest::keyClick(view->grid(), Qt::Key_Return);
    QVERIFY(view->typeEditor()->isVisible());
    QVERIFY(view->typeEditor()->hasFocus());
    QVERIFY(w.asked.empty());
  }
}

void DialogKeysTest::tabWalksTheControlsAsShown() {
  Window w;
  auto* makeData = w.open<MakeDataView>(QString::fromUtf8(kMakeData));
  QVERIFY(makeData);
  // The option group is one stop: Tab lands on its chosen button.
  const QList<QWidget*> expected = {makeData->startRowInput(), makeData->countInput(), makeData->textFormat(),
                                    makeData->columnsBox(),
                                    makeData->guessButton(), makeData->sampleButton(), makeData->createButton(),
                                    makeData->grid()};
  QList<QWidget*> walked = tabWalk(makeData->headerRowInput(), static_cast<int>(expected.size()));
  QCOMPARE(walked, expected);
  makeData->close();

  auto* names = w.open<LogicalNameView>(QString::fromUtf8(kLogicalNames));
  QVERIFY(names);
  // From the path: its button, the sheet, the column boxes, the chosen option, then OK and Cancel.
  walked = tabWalk(names->mappingInput(), 9);
  QCOMPARE(walked.at(0)->metaObject()->className(), "QPushButton");
  QCOMPARE(walked.at(1), names->sheetBox());
  for (int i = 2; i < 6; ++i) QCOMPARE(walked.at(i)->metaObject()->className(), "QLineEdit");
  QCOMPARE(walked.at(6), names->currentSheetOption());
  QCOMPARE(walked.at(7), names->okButton());
  QCOMPARE(walked.at(8), names->cancelButton());
}

QTEST_MAIN(DialogKeysTest)
#include "dialog_keys_test.moc"
