#pragma once

// What every dialog drawn over a presenter does the same way: before a handler runs, what the
// user changed goes into the presenter's controls; after it, the controls' state is shown; work
// that may take long runs as the workbook window runs it (busy, Stop and ESC working, the
// workbook shown anew); a presenter that hid itself hides its view; the close box unloads it.

#include <QDialog>

#include <functional>
#include <initializer_list>

namespace tabrix {

class PresenterView : public QDialog {
  Q_OBJECT

 public:
  // Runs a handler as long work.
  using Work = std::function<void(const std::function<void()>&)>;

  PresenterView(Work work, QWidget* parent);

  // Shows the presenter's controls as they are now.
  virtual void pushAll() = 0;

 protected:
  // Copies what the user changed into the presenter's controls.
  virtual void pullAll() {}
  // False once the presenter has hidden itself (its Visible).
  virtual bool presenterVisible() const { return true; }
  // The close box: the presenter's unload, when it is loaded.
  virtual void unload() {}

  void act(const std::function<void()>& handler, bool longWork = false);
  bool acting() const { return acting_; }
  void closeEvent(QCloseEvent* event) override;
  // Esc: a view with a Cancel button presses it; without one Esc does nothing, as in the
  // add-in's host (QDialog would hide the view and leave its presenter loaded).
  void reject() override {}
  // Enter presses only a button the presenter made the default: without one, Qt would make the
  // first button after the focus the default, and Enter in a box would run it.
  void showEvent(QShowEvent* event) override;

 private:
  Work work_;
  bool acting_ = false;
};

// Tab walks the widgets in this order: the order the dialog shows them, which the order they
// were made in need not be.
void chainTabOrder(std::initializer_list<QWidget*> widgets);

}  // namespace tabrix
