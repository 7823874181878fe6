#pragma once
// The board directory. In its adding mode (entry type 1, opened in a modal
// container by the home screen's forum add button) choosing a board pins it to
// the home screen's forum band: the board joins the stored forum shortcut list
// unless it is there already, the home screen lays the band out again and the
// directory closes.
#include <memory>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "platform/foundation/Value.h"

namespace vorn {

class PlainChoiceList;
class SectionTitleBar;

inline constexpr char kForumDirectoryTitle[] = "论坛列表";
inline constexpr char kForumShortCutExistsText[] = "此论坛已经添加到首页了";
inline constexpr int kForumListAddingEntry = 1;

class ForumListViewController : public ThemedScreen {
 public:
  ForumListViewController() = default;
  PLATFORM_CLASS_NAME(ForumListViewController)

  int entryType() const { return entryType_; }
  void setEntryType(int type) { entryType_ = type; }

  // The boards as stored at launch (Documents/ForumListDir/forumList.plist),
  // each {"fid", "fname"}; empty when none are stored.
  const platform::Value& boards() const { return boards_; }
  // Chooses the board at `index` of boards().
  void chooseBoard(std::size_t index);
  // Closes the modal directory.
  void doBack();

  const std::shared_ptr<PlainChoiceList>& boardList() const { return boardList_; }

 protected:
  void setUpScreen() override;

 private:
  void addShortCut(const platform::Value& board);

  int entryType_ = 0;
  platform::Value boards_ = platform::array();
  std::shared_ptr<SectionTitleBar> titleBar_;
  std::shared_ptr<PlainChoiceList> boardList_;
};

}  // namespace vorn
