/*
 * Serialises a value into an answer's body; fields other than status keep their defaults.
 */
#include "portal/JsonAnswer.h"

namespace vorn::portal {

PortalAnswer jsonAnswer(const platform::Value& value, int status) {
  PortalAnswer answer;
  answer.status = status;
  answer.body = platform::toJson(value);
  return answer;
}

}  // namespace vorn::portal
