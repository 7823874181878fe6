#pragma once
// What the car screens open of the comparison and model screens, which sit
// above them (those folders use the car screens' rows, headers and the
// comparison list), and of the article, thread and board screens, which open
// series pages themselves. The application installs each at start; one that is not
// installed opens nothing.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace platform {
class View;
class ViewController;
}  // namespace platform

namespace vorn {

class CarChoosingBoard;
class CarViewController;

class CarSectionOpeners {
 public:
  using Screen = std::shared_ptr<platform::ViewController>;

  static CarSectionOpeners& shared();

  // The compare button with its count badge; `tapped` runs on a tap of its
  // inner button.
  std::function<std::shared_ptr<platform::View>(const platform::Rect& frame, std::function<void()> tapped)>
      compareButton;
  // The choose-by-conditions board of the car section root, the root as its
  // host and delegate.
  std::function<std::shared_ptr<CarChoosingBoard>(const platform::Rect& frame,
                                                  const std::shared_ptr<CarViewController>& host)>
      choosingBoard;
  // The comparison page, already registered as the application's open one.
  std::function<Screen()> comparePage;
  // A model's page, its requests sent.
  std::function<Screen(int seriesId, int carId, const std::string& imgUrl, const std::string& carName)> modelPage;
  // The picture gallery of a series, its first request sent.
  std::function<Screen(int subSeriesId)> seriesGallery;
  // The parameters page of a model, with the series' sub-series for its switcher.
  std::function<Screen(int carId, int seriesId, const std::string& carName, const platform::Value& seriesArray)>
      parametersPage;
  // The open comparison page's model picker for one series (the page is its
  // delegate), titled with the series name.
  std::function<Screen(const std::string& seriesName, int seriesId)> compareSeriesPage;
  // An article page: its address (before any "?"), id and type.
  std::function<Screen(const std::string& newsUrl, const std::string& newsId, const std::string& newsType)>
      articlePage;
  // A thread page at a page number: the thread's id and address.
  std::function<Screen(const std::string& postId, const std::string& postLink, int page)> threadPage;
  // A forum board's thread list: the title shown and the board id.
  std::function<Screen(const std::string& forumName, const std::string& forumId)> boardThreadList;
};

}  // namespace vorn
