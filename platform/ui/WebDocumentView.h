#pragma once
// The laid-out page inside a web view's scroll view: a view the size of the
// document, which the renderer draws by asking the document to draw the part
// on screen. It takes no touches of its own: taps on links are the web view's.
//
// What scripts and checks read of the page (readPage) lies over it as nodes,
// one view each (WebPageNode), made only when asked and dropped with the
// document they were read from.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class HtmlDocument;

class WebDocumentView : public View {
 public:
  WebDocumentView() { setUserInteractionEnabled(false); }
  static std::shared_ptr<WebDocumentView> create() { return std::make_shared<WebDocumentView>(); }
  std::string className() const override { return "WebDocumentView"; }

  const std::shared_ptr<HtmlDocument>& document() const { return document_; }
  void setDocument(std::shared_ptr<HtmlDocument> document);

  // Lays the document's texts, links and fields over it as nodes, unless
  // they are there already for this document.
  void readPage();
  // The same for every web page in a shown window: what a look at the screen
  // by a script or a check asks first (ViewVisibility::ofScreenRead).
  static void readPagesOnScreen();

 private:
  void dropNodes();
  std::shared_ptr<HtmlDocument> document_;
  // The document the nodes were read from (no hold on it).
  const HtmlDocument* read_ = nullptr;
  std::vector<std::weak_ptr<View>> nodes_;
};

}  // namespace platform
