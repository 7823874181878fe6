/*
 * Runs a picture picker whose answer arrives through ImagePickerAnswers, with a screen of its own
 * when a person is to give it. A tap on that screen is handed to the same service instead of
 * straight to the delegate, so the callback registered in viewDidAppear leads every answer to
 * answered(). There the file is read, its header gives the pixel size, and the delegate is told.
 * The flags listening_, personAnswered_ and answeredOnce_ hold a picker to one answer and pair
 * each opening with one close. Separately, a simple stack shows child controllers over the
 * picker's view.
 */
#include "platform/ui/ImagePickerController.h"

#include <fstream>
#include <iterator>

#include "platform/services/Camera.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

// 64 MiB, or 67,108,864 bytes; readPicture gives up on a file as soon as it has read more.
constexpr std::size_t kMaxPictureBytes = 64u << 20;

// The person's screen: a bar with the source's name and the cancel button, a
// grid of the library's pictures under it.
constexpr double kPickerBarHeight = 64;
constexpr int kPickerColumns = 4;
constexpr double kPickerGap = 2;
constexpr char kPickerCancelTitle[] = "取消";
constexpr char kPickerLibraryTitle[] = "照片";
constexpr char kPickerCameraTitle[] = "相机";
constexpr char kPickerNoCameraText[] = "此设备没有相机";
constexpr char kPickerEmptyLibraryText[] = "没有照片";

// Big-endian reads without a bounds check: the caller must know that the two or four bytes exist.
// The bytes 01 2C give 256 + 44 = 300.
unsigned be16(const Bytes& b, std::size_t at) { return (unsigned{b[at]} << 8) | b[at + 1]; }
unsigned be32(const Bytes& b, std::size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }

// The pixel size from the picture's header, or nullopt when it is not a PNG,
// JPEG or GIF with a sane size.
std::optional<Size> headerPictureSize(const Bytes& b) {
  static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes cover the signature (8), the chunk's length (4), its name IHDR (4), the width (4) and
  // the height (4), so the reads at 16 and 20 stay inside.
  if (b.size() >= 24 && std::equal(std::begin(kPng), std::end(kPng), b.begin()) && b[12] == 'I' && b[13] == 'H' &&
      b[14] == 'D' && b[15] == 'R') {
    unsigned w = be32(b, 16), h = be32(b, 20);
    if (w > 0 && h > 0 && w <= 100000 && h <= 100000) return Size{double(w), double(h)};
    return std::nullopt;
  }
  if (b.size() >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
    // GIF stores its sizes low byte first, unlike the other two formats: 40 01 is 64 + 256 = 320.
    unsigned w = b[6] | (unsigned{b[7]} << 8), h = b[8] | (unsigned{b[9]} << 8);
    if (w > 0 && h > 0) return Size{double(w), double(h)};
    return std::nullopt;
  }
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
    std::size_t i = 2;
    // Each round expects i at the FF that opens a segment. The length counts its own two bytes but
    // not the marker's two, so from i = 2 a segment of length 16 leads to i = 20.
    while (i + 4 <= b.size()) {
      if (b[i] != 0xFF) return std::nullopt;
      std::uint8_t marker = b[i + 1];
      // Extra FF bytes may pad the space before a marker; stepping by one finds the last of them.
      if (marker == 0xFF) { ++i; continue; }
      if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before the data
      unsigned length = be16(b, i + 2);
      // C4, C8 and CC lie inside the range but open no frame: two of them define coding tables and
      // one is reserved.
      bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (frame) {
        // The marker, the length and one precision byte take five bytes, then come height and
        // width, two bytes each and height first.
        if (i + 9 > b.size()) return std::nullopt;
        unsigned h = be16(b, i + 5), w = be16(b, i + 7);
        if (w > 0 && h > 0) return Size{double(w), double(h)};
        return std::nullopt;
      }
      // A length below 2 cannot even cover itself, so the segment is malformed.
      if (length < 2) return std::nullopt;
      i += 2 + length;
    }
  }
  return std::nullopt;
}

}  // namespace

ImagePickerController::ImagePickerController() = default;

ImagePickerController::~ImagePickerController() {
  // For a picker destroyed without disappearing first. stopListening clears the flag, so the
  // service is not told twice.
  if (listening_) services::ImagePickerAnswers::shared().pickerClosed();
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
  if (source == ImagePickerSourceType::Camera) return services::Camera::shared().isAvailable();
  return true;
}

std::optional<PickedImage> ImagePickerController::readPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes;
  char buffer[65536];
  // The last, partly filled read fails but still leaves its count, which is why gcount is asked
  // too. A file of 100,000 bytes arrives as 65,536 and then 34,464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (bytes.size() > kMaxPictureBytes) return std::nullopt;
  }
  // Only the header is examined, no pixels are decoded; a file without a readable size gives
  // nullopt, which answered() treats as a cancel.
  auto size = headerPictureSize(bytes);
  if (!size) return std::nullopt;
  return PickedImage{std::move(bytes), *size, path};
}

void ImagePickerController::viewDidLoad() {
  view()->setBackgroundColor(Color::black());
  if (services::ImagePickerAnswers::shared().isAnsweredByPerson()) buildPersonsScreen();
}

void ImagePickerController::buildPersonsScreen() {
  // A view that has no width yet is laid out by the screen's size instead.
  const Rect bounds = view()->bounds().size.width > 0 ? view()->bounds() : Screen::mainScreen().bounds();
  const double width = bounds.width();
  view()->setBackgroundColor(Color::white());
  const bool camera = sourceType_ == ImagePickerSourceType::Camera;
  auto bar = View::create({0, 0, width, kPickerBarHeight});
  bar->setBackgroundColor(Color::white(0.97));
  bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
  view()->addSubview(bar);
  auto title = Label::create({70, 20, width - 140, 44});
  title->setText(camera ? kPickerCameraTitle : kPickerLibraryTitle);
  title->setTextAlignment(TextAlignment::Center);
  title->setFont(Font::boldSystemFont(17));
  bar->addSubview(title);

  // Weak because the picker owns the buttons and they own these actions; a strong pointer would
  // keep the picker alive for good. shared_from_this needs the picker to be held by a shared_ptr
  // by now.
  std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  cancel_ = std::make_shared<Button>(Rect(width - 70, 20, 70, 44), ButtonType::System);
  cancel_->setTitle(kPickerCancelTitle, ControlState::Normal);
  cancel_->addAction([weak](Control&) {
    services::ImagePickerAnswer answer;
    answer.cancelled = true;
    if (auto self = weak.lock()) self->answerAsPerson(std::move(answer));
  }, ControlEvent::TouchUpInside);
  bar->addSubview(cancel_);
  EscapeKey::pressesControl(cancel_);

  const auto photos = camera ? std::vector<services::PhotoAsset>{}
                             : services::PhotoLibrary::shared().savedPhotosNewestFirst();
  const Rect below{0, kPickerBarHeight, width, bounds.height() - kPickerBarHeight};
  if (camera || photos.empty()) {
    auto note = Label::create({20, below.y() + 40, width - 40, 30});
    note->setText(camera ? kPickerNoCameraText : kPickerEmptyLibraryText);
    note->setTextAlignment(TextAlignment::Center);
    note->setTextColor(Color::darkGray());
    view()->addSubview(note);
    return;
  }
  auto grid = ScrollView::create(below);
  grid->setBackgroundColor(Color::white());
  view()->addSubview(grid);
  // Four columns have five gaps: a width of 320 gives (320 - 10) / 4 = 77.5. Photo 5 is then in
  // column 1 of row 1, at x = y = 2 + 79.5 = 81.5.
  const double side = (width - (kPickerColumns + 1) * kPickerGap) / kPickerColumns;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    const double x = kPickerGap + static_cast<double>(i % kPickerColumns) * (side + kPickerGap);
    const double y = kPickerGap + static_cast<double>(i / kPickerColumns) * (side + kPickerGap);
    auto button = std::make_shared<Button>(Rect(x, y, side, side), ButtonType::Custom);
    button->setClipsToBounds(true);
    auto picture = ImageView::create(button->bounds());
    picture->setContentMode(ContentMode::ScaleAspectFill);
    picture->setImage(Image::imageWithContentsOfFile(photos[i].filePath));
    // The picture covers the whole button, so it has to let touches through for the button to get
    // the tap.
    picture->setUserInteractionEnabled(false);
    button->addSubview(picture);
    // The path and address are copied into the action, as the list of photos ends with this
    // method.
    button->addAction([weak, picked = services::PickedPicture{photos[i].filePath, photos[i].url}](Control&) {
      services::ImagePickerAnswer answer;
      answer.pictures.push_back(picked);
      if (auto self = weak.lock()) self->answerAsPerson(std::move(answer));
    }, ControlEvent::TouchUpInside);
    grid->addSubview(button);
    pictureButtons_.push_back(button);
  }
  // Rounds up, so a last row that is not full still counts: 9 photos give (9 + 3) / 4 = 3 rows
  // and, at a width of 320, a height of 2 + 3 * 79.5 = 240.5.
  const auto rows = (photos.size() + kPickerColumns - 1) / kPickerColumns;
  grid->setContentSize({width, kPickerGap + static_cast<double>(rows) * (side + kPickerGap)});
}

void ImagePickerController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // The view can appear again after something that covered it goes away; a picker that still
  // listens or has been answered must not open a second time.
  if (listening_ || answeredOnce_) return;
  // Set before the call, so that an answer handed over during pickerOpened still finds a picker
  // that stopListening can close.
  listening_ = true;
  std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  services::ImagePickerAnswers::shared().pickerOpened(sourceType_, [weak](const services::ImagePickerAnswer& answer) {
    if (auto self = weak.lock()) self->answered(answer);
  });
}

void ImagePickerController::answerAsPerson(services::ImagePickerAnswer answer) {
  // Only while it listens, and once: a second tap before the answer arrives
  // must not wait for the next picker.
  if (!listening_ || personAnswered_) return;
  personAnswered_ = true;
  services::ImagePickerAnswers::shared().answer(sourceType_, std::move(answer));
}

void ImagePickerController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (!isBeingDismissed() && presentedViewController()) return;  // something covers it; it stays up
  stopListening();
}

// Both an answer and the view's disappearing lead here; the flag lets only the first of them tell
// the service.
void ImagePickerController::stopListening() {
  if (!listening_) return;
  listening_ = false;
  services::ImagePickerAnswers::shared().pickerClosed();
}

void ImagePickerController::answered(const services::ImagePickerAnswer& answer) {
  if (answeredOnce_) return;
  answeredOnce_ = true;
  // Closed before the delegate hears anything: the delegate may open another picker, and a later
  // close would then reach the service after that opening.
  stopListening();
  // The delegate may drop the last other reference to the picker, which must live until this
  // method ends.
  auto keep = shared_from_this();
  if (answer.cancelled || answer.pictures.empty()) {
    cancelled();
    return;
  }
  // Only the first picture counts, even when the answer carries more.
  const auto& picture = answer.pictures.front();
  auto image = readPicture(picture.filePath);
  if (!image) {
    cancelled();
    return;
  }
  ImagePickerMediaInfo info;
  info.originalImage = *image;
  if (allowsEditing_) info.editedImage = *image;
  info.referenceUrl = picture.assetUrl;
  if (auto d = delegate()) {
    d->didFinishPickingMediaWithInfo(*this, info);
  } else {
    dismissViewController(true);
  }
}

// With a delegate the picker stays up until the delegate dismisses it; without one it dismisses
// itself.
void ImagePickerController::cancelled() {
  if (auto d = delegate()) {
    d->imagePickerControllerDidCancel(*this);
  } else {
    dismissViewController(true);
  }
}

// The child is added before its view and told of the move once the view is in place. Earlier views
// stay underneath, so a pop only has to take the top one away. A null controller is ignored.
void ImagePickerController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
  (void)animated;
  if (!controller) return;
  auto self = shared_from_this();
  addChildViewController(controller);
  stack_.push_back(controller);
  auto shown = controller->view();
  shown->setFrame(view()->bounds());
  view()->addSubview(shown);
  controller->didMoveToParentViewController(this);
}

// Undoes a push in the matching order: the child is warned, its view goes, then the tie to the
// parent. Even the first controller pushed can be popped, leaving the picker's own view; an empty
// stack gives null.
std::shared_ptr<ViewController> ImagePickerController::popViewControllerAnimated(bool animated) {
  (void)animated;
  if (stack_.empty()) return nullptr;
  auto top = stack_.back();
  stack_.pop_back();
  top->willMoveToParentViewController(nullptr);
  top->view()->removeFromSuperview();
  top->removeFromParentViewController();
  return top;
}

}  // namespace platform
