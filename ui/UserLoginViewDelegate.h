#pragma once
// What the login form, the registration screen and the in-app web page's QQ
// login tell their owner (the login gate, or the community hub that embeds a
// form): a login has been accepted and its record stored, or the member asked
// for the forgot-password page, the registration or the QQ web login. An owner
// answers the ones it cares about.

namespace vorn {

class UserLoginViewDelegate {
 public:
  virtual ~UserLoginViewDelegate() = default;
  virtual void loginViewSucBack() {}
  virtual void doForgetPassword() {}
  virtual void doRegist() {}
  virtual void doQQLogin() {}
};

}  // namespace vorn
