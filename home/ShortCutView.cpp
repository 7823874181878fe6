/*
 * Shows one shortcut tile on the home screen, for a forum board or a car series, and lets the user
 * open or delete it. The tile keeps its record and a type, and the type decides which keys are
 * read, which screen opens and which stored list is changed. A tap pushes the screen onto the home
 * screen's container. A long press asks first, and a confirmed deletion removes the record from
 * the stored list and has home reload its tiles.
 */
#include "home/ShortCutView.h"

#include "cars/series/CarSeriesViewController.h"
#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "forum/boards/PostListViewController.h"
#include "home/RootViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorn {

ShortCutView::ShortCutView(platform::ConstructionKey<ShortCutView>, const platform::Rect& frame,
                           platform::Value shortDic, int shortType)
    : platform::View(frame), shortDic_(std::move(shortDic)), type_(shortType) {}

ShortCutView::~ShortCutView() {
  // The observer was registered under this raw pointer, so it has to be removed before the tile's
  // memory goes.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (alertView_) {
    // The delegate is cleared before the dialog is dismissed, so the dismissal cannot call back
    // into a tile that is being destroyed.
    alertView_->setDelegate({});
    if (alertView_->isVisible()) alertView_->dismissWithClickedButtonIndex(0, false);
  }
}

std::shared_ptr<ShortCutView> ShortCutView::initWithFrame(const platform::Rect& frame, const platform::Value& shortDic,
                                                          int shortType) {
  // Building is a second step because it uses shared_from_this, which does not work inside a
  // constructor.
  auto tile = std::make_shared<ShortCutView>(platform::ConstructionKey<ShortCutView>{}, frame, shortDic, shortType);
  tile->build();
  return tile;
}

void ShortCutView::build() {
  auto self = std::static_pointer_cast<ShortCutView>(shared_from_this());
  // The tile owns its recognizers, so their callbacks hold it weakly; a strong capture would keep
  // it alive for good.
  std::weak_ptr<ShortCutView> weak = self;
  platform::NotificationCenter::defaultCenter().addObserver(this, kThemeChangeNotify, [weak](const platform::Notification&) {
    if (auto tile = weak.lock()) tile->receivedThemeChangeNotify();
  });
  setBackgroundColor(platform::Color::clear());

  shortLbl_ = platform::Label::create({8, 0, 53, 51});
  shortLbl_->setTextAlignment(platform::TextAlignment::Left);
  shortLbl_->setNumberOfLines(2);
  shortLbl_->setBackgroundColor(platform::Color::clear());
  shortLbl_->setFont(platform::Font::systemFont(13));
  shortLbl_->setText(platform::plainTextOf(shortDic_, type_ == kShortCutTypeBoards ? kShortCutForumNameKey
                                                                                  : kShortCutSeriesNameKey));
  addSubview(shortLbl_);

  addGestureRecognizer(std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
    if (auto tile = weak.lock()) tile->clickedShortCutBtn();
  }));
  addGestureRecognizer(std::make_shared<platform::LongPressGestureRecognizer>([weak](platform::GestureRecognizer& r) {
    if (auto tile = weak.lock()) tile->removeShortCutView(r);
  }));
  // Gives the label its first colour, and must come after the label is made, since the method uses
  // it unchecked.
  receivedThemeChangeNotify();
}

void ShortCutView::receivedThemeChangeNotify() {
  const bool day = isDayTheme();
  shortLbl_->setTextColor(day ? platform::Color::rgb255(169, 169, 169) : platform::Color::rgb255(110, 119, 130));
}

void ShortCutView::clickedShortCutBtn() {
  platform::services::UsageAnalytics::shared().event(kShortCutEvent);
  std::shared_ptr<platform::ViewController> screen;
  // Any type other than boards is handled as a car series, here as in the label and the deletion.
  if (type_ == kShortCutTypeBoards) {
    auto list = std::make_shared<PostListViewController>();
    list->setForumName(platform::plainTextOf(shortDic_, kShortCutForumNameKey));
    list->setForumId(platform::plainTextOf(shortDic_, kShortCutForumIdKey));
    screen = list;
  } else {
    const std::string id = platform::plainTextOf(shortDic_, kShortCutSeriesIdKey);
    const std::string name = platform::plainTextOf(shortDic_, kShortCutSeriesNameKey);
    auto page = CarSeriesViewController::initWithSeriesId({id, name});
    page->setSeriesID(id);
    page->setSeriesName(name);
    screen = page;
  }
  auto home = AppDelegate::sharedAppDelegate()->viewController();
  if (!home) return;
  if (auto container = ParentViewController::containerOf(*home)) container->pushChildViewController(screen);
}

void ShortCutView::removeShortCutView(platform::GestureRecognizer& recognizer) {
  // A long press reports several states as it goes on; acting on Began alone gives one dialog for
  // each press.
  if (recognizer.state() != platform::GestureRecognizerState::Began) return;
  if (alertView_) {
    // An earlier dialog loses its delegate before it is replaced, so a late answer to it deletes
    // nothing.
    alertView_->setDelegate({});
    alertView_.reset();
  }
  alertView_ = platform::AlertDialog::initWithTitle("", kDeleteShortCutMessage,
                                                    std::static_pointer_cast<ShortCutView>(shared_from_this()),
                                                    kDeleteShortCutCancel, {kDeleteShortCutConfirm});
  alertView_->show();
}

void ShortCutView::willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // A deletion makes home reload its shortcuts, which may release this tile in the middle of the
  // call; the extra reference keeps it alive until the end.
  auto protector = shared_from_this();
  dialog.setDelegate({});
  if (alertView_.get() == &dialog) alertView_.reset();
  // Index 0 is the cancel button, so 1 is the confirming one.
  if (buttonIndex == 1) deleteRecord();
}

void ShortCutView::deleteRecord() {
  const bool board = type_ == kShortCutTypeBoards;
  const char* idKey = board ? kShortCutForumIdKey : kShortCutSeriesIdKey;
  // The list is loaded afresh rather than taken from the tile, so changes stored since the tile
  // was built are kept.
  auto stored = AppDelegate::loadShortCutArrWithType(type_);
  if (stored && platform::isArray(*stored)) {
    platform::Value list = *stored;
    const long long id = platform::intValueOf(shortDic_, idKey);
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (platform::intValueOf(*it, idKey) != id) continue;
      // Only the first record with this id goes, and the list is saved only when one was found.
      // The loop has to stop here, because erasing invalidates its iterator.
      list.erase(it);
      AppDelegate::saveShortCutArr(list, type_);
      break;
    }
  }
  // Home reloads even when no record matched, so the tiles agree with the stored list again.
  auto home = AppDelegate::sharedAppDelegate()->viewController();
  if (!home) return;
  if (board) {
    home->reloadForumShortCutData();
  } else {
    home->reloadCarShortCutData();
  }
}

}  // namespace vorn
