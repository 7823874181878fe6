/*
 * Fetches the list of pictures kept under an id and, when the answer passes the check of the place
 * that asked, pushes a photo browser showing them. rowFor holds the differences between openers as
 * data, pictureSetPhotos turns an answer into photos or nullopt, and openPictureSet does the steps
 * that touch the screen. The photos go into the request's PictureSetPhotos, from which the browser
 * reads them by count and index, so that object must live as long as the browser needs it.
 */
#include "news/PictureSetBuilder.h"

#include "core/AppDelegate.h"
#include "core/CarSectionState.h"
#include "core/ParentViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Value.h"
#include "ui/PyxoPhoto.h"

namespace vorn {

namespace {

// How an opener checks an answer before opening anything.
enum class AnswerCheck {
  ObjectWithList,  // a non-empty object whose pictures are a list (possibly empty)
  Anything,        // any answer opens; missing or unreadable pictures give an empty gallery
  AtLeastOne,      // the pictures are a list with at least one entry
  NonEmptyObject,  // a non-empty object; missing pictures give an empty gallery
};

struct OpenerRow {
  AnswerCheck check;
  bool descriptionCaptions;  // captions from the entries' descriptions, else empty
  bool setsSuperController;  // superController and the unsent text are set
  bool resetsBrandEntry;     // the car section's entry type goes back to 0 before the push
};

// PushCard, for example, needs at least one picture and takes its captions from the descriptions,
// while FocusPicture has no check of its own and leaves captions empty. A new opener needs its own
// case here, or it gets the fallback row at the end.
OpenerRow rowFor(PictureSetOpener opener) {
  switch (opener) {
    case PictureSetOpener::ListItem: return {AnswerCheck::ObjectWithList, false, true, true};
    case PictureSetOpener::FocusPicture: return {AnswerCheck::Anything, false, false, false};
    case PictureSetOpener::LaunchAdvert: return {AnswerCheck::ObjectWithList, false, true, false};
    case PictureSetOpener::PushCard: return {AnswerCheck::AtLeastOne, true, false, false};
    case PictureSetOpener::CoverPanel: return {AnswerCheck::ObjectWithList, false, true, false};
    case PictureSetOpener::Article: return {AnswerCheck::NonEmptyObject, false, true, false};
  }
  return {AnswerCheck::ObjectWithList, false, true, false};
}

}  // namespace

unsigned PictureSetPhotos::numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser&) {
  return static_cast<unsigned>(photos_.size());
}

std::shared_ptr<PyxoPhotoProtocol> PictureSetPhotos::photoAtIndex(PyxoPhotoBrowser&, unsigned index) {
  return index < photos_.size() ? photos_[index] : nullptr;
}

std::optional<std::vector<std::shared_ptr<PyxoPhoto>>> pictureSetPhotos(PictureSetOpener opener,
                                                                          const ApiAnswer& answer) {
  // A null answer stops here for every opener, even one whose check is Anything.
  if (answer.is_null()) return std::nullopt;
  const OpenerRow row = rowFor(opener);
  const auto parsed = parsedAnswer(answer);
  const platform::Value empty;
  const platform::Value& pictures =
      parsed && platform::isDictionary(*parsed) ? platform::valueFor(*parsed, kPictureSetPicturesKey) : empty;
  const bool nonEmptyObject = parsed && platform::isDictionary(*parsed) && platform::countOf(*parsed) > 0;
  switch (row.check) {
    case AnswerCheck::ObjectWithList:
      if (!nonEmptyObject || !platform::isArray(pictures)) return std::nullopt;
      break;
    case AnswerCheck::Anything:
      break;
    case AnswerCheck::AtLeastOne:
      if (!platform::isArray(pictures) || pictures.empty()) return std::nullopt;
      break;
    case AnswerCheck::NonEmptyObject:
      if (!nonEmptyObject) return std::nullopt;
      break;
  }
  // Pictures that are there but are not a list open nothing, whoever asked.
  if (!pictures.is_null() && !platform::isArray(pictures)) return std::nullopt;

  std::vector<std::shared_ptr<PyxoPhoto>> photos;
  if (platform::isArray(pictures)) {
    for (const auto& entry : pictures) {
      // Entries that are not objects are skipped without failing the set: a list of three with one
      // bare string gives two photos, and the indexes follow the photos, not the positions in the
      // answer.
      if (!platform::isDictionary(entry)) continue;
      auto photo = PyxoPhoto::photoWithURL(platform::plainTextOf(entry, kPictureSetLinkKey));
      photo->setCaption(row.descriptionCaptions ? platform::plainTextOf(entry, kPictureSetDescriptionKey)
                                                : std::string());
      photos.push_back(std::move(photo));
    }
  }
  // An empty vector is not nullopt: ListItem with an empty list gets zero photos and the browser
  // still opens.
  return photos;
}

void openPictureSet(const std::string& pictureSetId, PictureSetRequest request) {
  platform::Value parameters = requestParameters({{kPictureSetIdKey, pictureSetId}});
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::MobileWeb, kPictureSetListPath), parameters, {.needAlert = true},
      [request = std::move(request)](const ApiAnswer& answer, const std::optional<ApiError>&) {
        auto photos = pictureSetPhotos(request.opener, answer);
        if (!photos || !request.photos) return;
        // The container is looked up before beforeBuilding runs, so when there is none, no
        // backdrop is laid and the photos of an earlier set stay in place.
        auto container = request.container ? request.container() : nullptr;
        if (!container) return;
        const OpenerRow row = rowFor(request.opener);
        if (request.beforeBuilding) request.beforeBuilding();
        // Filled before the browser is made, so its first question for the count already meets the
        // new set.
        request.photos->setPhotos(std::move(*photos));

        auto browser = PyxoPhotoBrowser::initWithDelegate(request.photos);
        const bool article = request.opener == PictureSetOpener::Article;
        // Read when the answer is in, not when the request went out, so an article's values are
        // those of that moment. Other openers get the empty defaults, which the setters below pass
        // on all the same.
        const PictureSetArticleExtras extras =
            article && request.articleExtras ? request.articleExtras() : PictureSetArticleExtras{};
        if (row.setsSuperController) {
          browser->setSuperController(extras.superController);
          browser->setIntputStr(extras.intputStr);
        }
        browser->setDisplayActionButton(true);
        browser->setDisplayNavArrows(false);
        browser->setZoomPhotosToFill(true);
        browser->setCurrentPhotoIndex(0);
        browser->setCommentNums(extras.commentNums);
        browser->setUpCaptionTitle("");
        browser->setDisplayCommentButton(false);
        browser->setNewsID(extras.newsID);
        browser->setCommentURL(extras.commentURL);
        if (article) browser->setWebLink(extras.webLink);
        if (row.resetsBrandEntry) AppDelegate::sharedAppDelegate()->carSection().setCurrentEntryBrandType(0);
        container->pushChildViewController(browser);
        if (request.afterPush) request.afterPush();
      });
}

}  // namespace vorn
