#pragma once
// A screen that shows the home forum shortcuts and draws them again when the
// stored list changes. The board directory asks the home screen through this,
// so it needs no knowledge of the home screen's class.
namespace vorn {

class ForumShortcutsScreen {
 public:
  virtual ~ForumShortcutsScreen() = default;
  virtual void reloadForumShortCutData() = 0;
};

}  // namespace vorn
