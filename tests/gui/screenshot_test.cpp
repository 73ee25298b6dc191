// Pictures of the workbook window and the login dialog compared with stored ones, so a broken
// layout (a lost toolbar, a grid without its headers, a dialog's inputs on top of each other,
// Japanese drawn as boxes) fails. The pictures are drawn offscreen with a fixed style, font and
// size; small differences of anti-aliasing pass.
//
// TABRIX_WRITE_PICTURES=DIR writes the pictures taken to DIR instead of comparing (to renew the
// stored ones after a deliberate change of the layout).

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QStyleFactory>
#include <QTest>

#include <memory>

#include "db/frm_login.h"
#include "gui/desktop_host.h"
#include "gui/login_view.h"
#include "gui/workbook_window.h"
#include "platform/spreadsheet.h"
#include "tests/support/memory_settings.h"
#include "tests/support/temp_folder.h"

using namespace tabrix;

namespace {

// A pixel differs when one of its channels is further off than this; a picture differs when
// more than this share of its pixels do.
constexpr int kChannelTolerance = 64;
constexpr double kPixelShare = 0.02;

// The share of pixels that differ; 1 when the sizes differ.
double differingShare(const QImage& taken, const QImage& stored) {
  if (taken.size() != stored.size()) return 1.0;
  const QImage a = taken.convertToFormat(QImage::Format_RGB32), b = stored.convertToFormat(QImage::Format_RGB32);
  qint64 differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (std::abs(qRed(rowA[x]) - qRed(rowB[x])) > kChannelTolerance ||
          std::abs(qGreen(rowA[x]) - qGreen(rowB[x])) > kChannelTolerance ||
          std::abs(qBlue(rowA[x]) - qBlue(rowB[x])) > kChannelTolerance)
        ++differing;
  }
  return double(differing) / double(qint64(a.width()) * a.height());
}

// Compares a widget's picture with the stored one of that name (or writes it, see above).
void comparePicture(QWidget& widget, const QString& name) {
  const QImage taken = widget.grab().toImage();
  const QString writeTo = qEnvironmentVariable("TABRIX_WRITE_PICTURES");
  if (!writeTo.isEmpty()) {
    QDir().mkpath(writeTo);
    QVERIFY(taken.save(writeTo + "/" + name));
    return;
  }
  const QImage stored(QStringLiteral(TABRIX_FIXTURES "/gui/") + name);
  QVERIFY2(!stored.isNull(), qPrintable("no stored picture " + name));
  const double share = differingShare(taken, stored);
  if (share > kPixelShare) {
    const QString kept = QDir::temp().filePath(QStringLiteral("tabrix-taken-") + name);
    taken.save(kept);
    QFAIL(qPrintable(QStringLiteral("%1 differs from the stored picture in %2% of its pixels (taken: %3)")
                         .arg(name)
                         .arg(share * 100, 0, 'f', 1)
                         .arg(kept)));
  }
}

}  // namespace

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(12);
    QVERIFY2(QFontInfo(font).family().contains(QStringLiteral("Noto Sans CJK")),
             "the Japanese font (fonts-noto-cjk) is not installed");
    QApplication::setFont(font);
  }

  void workbookWindow() {
    testing::TempFolder folder("gui");
    DesktopHost host(std::make_unique<testing::MemorySettings>(), folder / "data");
    Workbook& book = host.newWorkbook();
    Worksheet& sheet = book.activeSheet();
    sheet.setName("社員");
    sheet.setValue(1, 1, std::string("ID"));
    sheet.setValue(1, 2, std::string("氏名"));
    sheet.setValue(1, 3, std::string("給与"));
    sheet.setBold(CellRect{1, 1, 1, 3}, true);
    sheet.setInteriorColorIndex(CellRect{1, 1, 1, 3}, colour_index::kLightYellow);
    sheet.setValue(2, 1, 1.0);
    sheet.setValue(2, 2, std::string("山田 太郎"));
    sheet.setValue(2, 3, 350000.0);
    sheet.setNumberFormat(CellRect{2, 3, 1, 1}, "#,##0");
    sheet.setColumnWidth(2, 20.0);
    book.addSheet(&sheet, "部署");
    sheet.activate();
    book.setSaved(true);
    WorkbookWindow window(host);
    window.resize(900, 420);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    comparePicture(window, QStringLiteral("workbook-window.png"));
  }

  void loginDialog() {
    testing::TempFolder folder("gui");
    DesktopHost host(std::make_unique<testing::MemorySettings>(), folder / "data");
    frmLogin form(host.context());
    form.listDrivers = [] { return std::vector<std::string>{"SQLite3", "PostgreSQL Unicode"}; };
    form.Form_Load();
    LoginView view(form, nullptr);
    view.typeBox()->setCurrentIndex(6);
    emit view.typeBox()->activated(6);
    view.resize(520, 560);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    comparePicture(view, QStringLiteral("login-dialog.png"));
  }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
