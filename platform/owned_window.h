#pragma once

#include <cstdint>

namespace tabrix {

class Workbook;

// A modeless window a command opens (table browser, SQL window, make-data dialog, …),
// as the command that shows it needs to see it.
class OwnedWindow {
 public:
  virtual ~OwnedWindow() = default;
  virtual intptr_t windowHandle() const = 0;
  virtual void setWorkbook(Workbook* workbook) = 0;
  // Windows that take the host window at connection make it their owner while they load.
  virtual bool wantsHostWindow() const { return false; }
  virtual void setHostWindow(intptr_t /*handle*/) {}
  virtual void setOwner(intptr_t /*handle*/) {}
  virtual void bringToForeground() {}
  virtual void showModeless() = 0;
};

}  // namespace tabrix
