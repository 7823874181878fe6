#include "forum/boards/ForumListViewController.h"

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/HomeScreen.h"
#include "core/ParentViewController.h"
#include "core/StartupKeys.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/ui/TableView.h"
#include "ui/PlainChoiceList.h"
#include "ui/SectionTitleBar.h"

namespace vorn {
namespace {

constexpr char kBoardIdKey[] = "fid";

platform::Value storedBoards() {
  const std::string path =
      platform::joinPath(platform::joinPath(platform::documentsDirectory(), kForumListDir), kForumListFile);
  const auto list = platform::readPlistFile(path);
  platform::Value boards = platform::array();
  if (!list) return boards;
  for (const platform::Value& board : platform::valueFor(*list, kForumListArrayKey))
    if (platform::isDictionary(board) && platform::hasKey(board, kForumNameKey)) boards.push_back(board);
  return boards;
}

}  // namespace

void ForumListViewController::setUpScreen() {
  titleBar_ = SectionTitleBar::create(kForumDirectoryTitle, platform::weakCallback(this, [](ForumListViewController& self) {
                                        self.doBack();
                                      }));
  view()->addSubview(titleBar_);
  boards_ = storedBoards();
  std::vector<std::string> names;
  for (const platform::Value& board : boards_) names.push_back(platform::plainTextOf(board, kForumNameKey));
  const double height = view()->bounds().height() - SectionTitleBar::kHeight;
  boardList_ = PlainChoiceList::create({0, SectionTitleBar::kHeight, 320, height}, std::move(names),
                                       platform::weakCallback(this, [](ForumListViewController& self, std::size_t row) {
                                         self.chooseBoard(row);
                                       }));
  view()->addSubview(boardList_->tableView());
}

void ForumListViewController::chooseBoard(std::size_t index) {
  if (index >= boards_.size()) return;
  if (entryType_ == kForumListAddingEntry) addShortCut(boards_[index]);
}

void ForumListViewController::addShortCut(const platform::Value& board) {
  auto app = AppDelegate::sharedAppDelegate();
  const long long id = platform::intValueOf(board, kBoardIdKey);
  platform::Value list = AppDelegate::loadShortCutArrWithType(kShortCutTypeBoards).value_or(platform::array());
  if (!platform::isArray(list)) list = platform::array();
  for (const platform::Value& record : list) {
    if (platform::intValueOf(record, kShortCutForumIdKey) == id) {
      app->showNotice(kForumShortCutExistsText);
      return;
    }
  }
  list.push_back(platform::Value{{kShortCutForumNameKey, platform::plainTextOf(board, kForumNameKey)},
                                 {kShortCutForumIdKey, std::to_string(id)}});
  AppDelegate::saveShortCutArr(list, kShortCutTypeBoards);
  app->showNotice(kShortCutAddedText);
  if (auto home = homeScreen()) home->reloadForumShortCutData();
  doBack();
}

void ForumListViewController::doBack() {
  auto protector = shared_from_this();
  auto app = AppDelegate::sharedAppDelegate();
  auto container = app->modalContainers().forumListNavController();
  app->modalContainers().setForumListNavController(nullptr);
  if (container) container->dismissViewController(true);
}

}  // namespace vorn
