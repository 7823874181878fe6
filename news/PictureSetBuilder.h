#pragma once
// Opening a picture set: the portal keeps lists of pictures under an id, and
// several places (a promoted list card, a focus picture, the launch advert, the
// launch-cover panel, a push card, an article link) open one in the photo
// browser at its first picture. They share this one procedure; what differs
// between them (the check of the answer, the captions, the browser's extras,
// the container, steps before and after) is the opener's row in the table in
// PictureSetBuilder.cpp plus the few hooks a request carries.
//
// Every opening asks the portal again: answers are neither stored nor reused.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ApiAnswer.h"
#include "ui/PyxoPhotoBrowser.h"

namespace vorn {

class ParentViewController;
class PyxoPhoto;

inline constexpr char kPictureSetListPath[] = "/cms/interface/3.0/getHotPicListById.php";
inline constexpr char kPictureSetIdKey[] = "id";
inline constexpr char kPictureSetPicturesKey[] = "picInfo";
inline constexpr char kPictureSetLinkKey[] = "picLink";
inline constexpr char kPictureSetDescriptionKey[] = "picDesc";

// The places that open picture sets.
enum class PictureSetOpener { ListItem, FocusPicture, LaunchAdvert, PushCard, CoverPanel, Article };

// The pictures of the last set an owner opened, as the browser's data source.
// The browser holds its source weakly; the owner keeps this alive.
class PictureSetPhotos : public PyxoPhotoBrowserDelegate {
 public:
  const std::vector<std::shared_ptr<PyxoPhoto>>& photos() const { return photos_; }
  void setPhotos(std::vector<std::shared_ptr<PyxoPhoto>> photos) { photos_ = std::move(photos); }

  unsigned numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser& browser) override;
  // Null past the end.
  std::shared_ptr<PyxoPhotoProtocol> photoAtIndex(PyxoPhotoBrowser& browser, unsigned index) override;

 private:
  std::vector<std::shared_ptr<PyxoPhoto>> photos_;
};

// The article's extras for its browser.
struct PictureSetArticleExtras {
  std::weak_ptr<platform::ViewController> superController;
  std::string intputStr;
  std::string commentNums;
  std::string newsID;
  std::string commentURL;
  std::string webLink;
};

struct PictureSetRequest {
  PictureSetOpener opener = PictureSetOpener::ListItem;
  // Where the pictures go; the browser reads them from here.
  std::shared_ptr<PictureSetPhotos> photos;
  // The container the browser is pushed onto, asked when the answer is in;
  // nothing opens when it gives none.
  std::function<std::shared_ptr<ParentViewController>()> container;
  // Runs once the answer passed its check, before the pictures are built
  // (the focus picture and the push card lay their black backdrop).
  std::function<void()> beforeBuilding;
  // Runs after the push (the cover panel closes).
  std::function<void()> afterPush;
  // The article opener's extras (superController, unsent text, comment count,
  // article id, comment page and web address); read only for that opener.
  std::function<PictureSetArticleExtras()> articleExtras;
};

// Sends the request for the set and opens the browser when its answer passes
// the opener's check. Returns at once.
void openPictureSet(const std::string& pictureSetId, PictureSetRequest request);

// What an answer turns into for an opener: nullopt when nothing opens.
std::optional<std::vector<std::shared_ptr<PyxoPhoto>>> pictureSetPhotos(PictureSetOpener opener,
                                                                          const ApiAnswer& answer);

}  // namespace vorn
