#include "gui/presenter_view.h"

#include <QCloseEvent>

namespace tabrix {

PresenterView::PresenterView(Work work, QWidget* parent) : QDialog(parent), work_(std::move(work)) { setModal(false); }

void PresenterView::act(const std::function<void()>& handler, bool longWork) {
  // A click while long work runs (only the Stop controls act then, outside this).
  if (acting_) return;
  acting_ = true;
  pullAll();
  if (longWork && work_) work_(handler);
  else handler();
  acting_ = false;
  pushAll();
  if (!presenterVisible()) hide();
}

void PresenterView::closeEvent(QCloseEvent* event) {
  if (acting_) {
    event->ignore();
    return;
  }
  pullAll();
  unload();
  event->accept();
}

}  // namespace tabrix
