#include "core/ProfileAnswer.h"

#include <string>

namespace vorn {
namespace {

constexpr char kProfileStatusKey[] = "status";
constexpr char kProfileRefused[] = "0";
constexpr char kProfileGiven[] = "1";

}  // namespace

ProfileAnswerKind profileAnswerKind(const ParsedAnswer& parsed) {
  if (!parsed || !platform::isDictionary(*parsed)) return ProfileAnswerKind::Unreadable;
  if (!platform::hasKey(*parsed, kProfileStatusKey)) return ProfileAnswerKind::Profile;
  const std::string status = platform::plainTextOf(*parsed, kProfileStatusKey);
  if (status == kProfileRefused) return ProfileAnswerKind::NoProfile;
  if (status == kProfileGiven) return ProfileAnswerKind::Profile;
  return ProfileAnswerKind::OtherStatus;
}

}  // namespace vorn
