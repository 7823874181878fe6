#pragma once
// The laid-out page inside a web view's scroll view: a view the size of the
// document, which the renderer draws by asking the document to draw the part
// on screen. It takes no touches of its own: taps on links are the web view's.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {

class HtmlDocument;

class WebDocumentView : public View {
 public:
  WebDocumentView() { setUserInteractionEnabled(false); }
  static std::shared_ptr<WebDocumentView> create() { return std::make_shared<WebDocumentView>(); }
  std::string className() const override { return "WebDocumentView"; }

  const std::shared_ptr<HtmlDocument>& document() const { return document_; }
  void setDocument(std::shared_ptr<HtmlDocument> document) {
    document_ = std::move(document);
    setNeedsDisplay();
  }

 private:
  std::shared_ptr<HtmlDocument> document_;
};

}  // namespace platform
