#pragma once
// Notifications about the signed-in member's profile, posted by the profile
// screens and heard by whatever shows the member's record.
namespace vorn {

// The portal took a change of the member's profile (spelt so): load the record again.
inline constexpr char kFerreshUserData[] = "ferreshUserData";
// The stored login record holds a new user name.
inline constexpr char kUserInfoChanged[] = "UserInfoChanged";

}  // namespace vorn
