/*
 * Gives every dialog drawn over a presenter the same behaviour. act runs a handler between pullAll
 * and pushAll, and hides the view once the presenter says it is hidden. The acting_ flag blocks
 * re-entry while a handler runs. Closing pulls the user's changes and unloads the presenter,
 * unless a handler is still running. chainTabOrder links the given widgets pairwise into one focus
 * order.
 */
#include "gui/presenter_view.h"

#include <QCloseEvent>
#include <QPushButton>

#include <algorithm>

namespace tabrix {

PresenterView::PresenterView(Work work, QWidget* parent) : QDialog(parent), work_(std::move(work)) { setModal(false); }

void PresenterView::act(const std::function<void()>& handler, bool longWork) {
  // A click while long work runs (only the Stop controls act then, outside this).
  if (acting_) return;
  // Set before anything runs, so that a close or a second click arriving while the handler runs is
  // refused.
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

void chainTabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* before = nullptr;
  for (QWidget* widget : widgets) {
    if (before) QWidget::setTabOrder(before, widget);
    before = widget;
  }
}

void PresenterView::showEvent(QShowEvent* event) {
  const QList<QPushButton*> buttons = findChildren<QPushButton*>();
  const bool named = std::any_of(buttons.begin(), buttons.end(), [](const QPushButton* b) { return b->isDefault(); });
  if (!named)
    for (QPushButton* button : buttons) button->setAutoDefault(false);
  QDialog::showEvent(event);
}

}  // namespace tabrix
