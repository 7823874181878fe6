#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/MissingPictures.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::RunLoop::main().adoptCurrentThread();
  // A named picture the code asks for and the resources lack fails the test
  // that asked (a test that means to miss one listens itself meanwhile).
  platform::setMissingPictureListener(
      [](const std::string& name) { ADD_FAILURE() << "missing picture: \"" << name << "\""; });
  return RUN_ALL_TESTS();
}
