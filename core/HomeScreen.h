#pragma once
// What the other screens ask of the home screen. The home screen lives in a
// folder above theirs, so they reach it through this interface: the section
// screens close through doExpandAnimationWithType with its currentType, the
// adding screens lay the shortcut bands out again, the search overlay hands
// itself back, and the news list items read expand.
#include <memory>

#include "core/ForumShortcutsScreen.h"
#include "core/SearchOverlayOwner.h"

namespace platform {
class ScrollView;
}

namespace vorn {

// The bands of the home screen and what currentType holds.
enum HomeSection : int {
  kHomeSectionNews = 0,
  kHomeSectionSearch = 1,
  kHomeSectionCars = 2,
  kHomeSectionForum = 3,
  kHomeSectionEvents = 4,
  kHomeSectionSettings = 5,
};

class HomeScreen : public ForumShortcutsScreen, public SearchOverlayOwner {
 public:
  virtual ~HomeScreen() = default;

  // Opens the section of the type, or closes the open one.
  virtual void doExpandAnimationWithType(int type) = 0;
  // The band whose section was opened last.
  virtual int currentType() const = 0;
  // A band's section screen is open above the home screen.
  virtual bool expand() const = 0;
  virtual void setExpand(bool expand) = 0;
  // Lays the car band's shortcut tiles out again from the stored list (the
  // forum band's: reloadForumShortCutData).
  virtual void reloadCarShortCutData() = 0;
  // The page's vertical scroll view (null before the screen is built).
  virtual std::shared_ptr<platform::ScrollView> mainScrollView() const = 0;
  // Fetches the focus pictures of the home carousel.
  virtual void getHotImageData() = 0;
};

// The application's home screen, or null before the launch has made it.
std::shared_ptr<HomeScreen> homeScreen();

}  // namespace vorn
