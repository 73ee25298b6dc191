/*
 * Exercises the command bar model: one-based insertion into a control list, depth-first lookup by
 * tag through nested popups, click dispatch that depends on the enabled and visible flags, and
 * removal of temporary bars and controls while permanent ones stay.
 */
#include "platform/command_bars.h"

#include <gtest/gtest.h>

#include "platform/host_error.h"

namespace tabrix {
namespace {

TEST(CommandBars, AddBeforeAPosition) {
  CommandBar bar("Tabrix", true);
  ControlList& list = bar.controls();
  list.add(ControlType::Button).caption = "a";
  list.add(ControlType::Button).caption = "c";
  // Positions are one-based and insert before the control already there, so b goes before c to
  // give a, b, c; first at 1 then goes in front of all of them.
  list.add(ControlType::Button, 2).caption = "b";
  list.add(ControlType::Button, 1).caption = "first";
  // A position past the end appends: 99 with four controls puts last in fifth place.
  list.add(ControlType::Button, 99).caption = "last";
  std::vector<std::string> captions;
  for (const auto& c : list.items()) captions.push_back(c->caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"first", "a", "b", "c", "last"}));
  EXPECT_EQ(list.item(3).caption, "b");
  // item takes indexes 1 to count, so with five controls both 6 and 0 throw.
  EXPECT_THROW(list.item(6), HostError);
  EXPECT_THROW(list.item(0), HostError);
  list.remove(list.item(1));
  EXPECT_EQ(list.findByCaption("first"), nullptr);
}

TEST(CommandBars, FindByTagSearchesNestedPopups) {
  CommandBars bars;
  CommandBar& bar = bars.add("Worksheet Menu Bar", false);
  CommandBarControl& outer = bar.controls().add(ControlType::Popup);
  CommandBarControl& inner = outer.controls().add(ControlType::Popup);
  inner.controls().add(ControlType::Button).tag = "deep";
  bar.controls().add(ControlType::Button).tag = "deep";  // a later, shallower twin
  CommandBarControl* found = bars.findControl("deep");
  ASSERT_NE(found, nullptr);
  // The nested match wins over the later top-level twin, so the search goes down into each popup
  // before moving on to the next sibling.
  EXPECT_EQ(found, inner.controls().items().front().get());
  EXPECT_EQ(bars.findControl("none"), nullptr);
}

TEST(CommandBars, ClickRunsTheHandlerOnlyWhenEnabledAndVisible) {
  CommandBarControl button(ControlType::Button, false);
  int clicks = 0;
  CommandBarControl* clicked = nullptr;
  // The handler receives the control that was clicked; its bool parameter goes unused here.
  button.setClickHandler([&](CommandBarControl& c, bool&) {
    ++clicks;
    clicked = &c;
  });
  button.click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clicked, &button);
  button.enabled = false;
  button.click();
  button.enabled = true;
  button.visible = false;
  button.click();
  // Neither the disabled click nor the hidden click reached the handler, so the count is still
  // one.
  EXPECT_EQ(clicks, 1);
  CommandBarControl unbound(ControlType::Button, false);
  unbound.click();  // nothing bound: nothing happens
}

TEST(CommandBars, DropTemporaryKeepsPermanentOnes) {
  CommandBars bars;
  CommandBar& permanent = bars.add("Cell", false);
  permanent.controls().add(ControlType::Button, 0, false).tag = "keep";
  CommandBarControl& popup = permanent.controls().add(ControlType::Popup, 0, false);
  popup.controls().add(ControlType::Button, 0, true).tag = "nested temporary";
  permanent.controls().add(ControlType::Button, 0, true).tag = "temporary";
  bars.add("Tabrix", true);
  bars.dropTemporary();
  EXPECT_EQ(bars.bars().size(), 1u);
  EXPECT_NE(bars.findControl("keep"), nullptr);
  EXPECT_EQ(bars.findControl("temporary"), nullptr);
  EXPECT_EQ(bars.findControl("nested temporary"), nullptr);
  // The permanent popup itself stays, but it loses its temporary child.
  EXPECT_EQ(popup.controls().count(), 0);
}

}  // namespace
}  // namespace tabrix
