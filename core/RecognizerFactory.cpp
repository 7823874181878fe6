#include "core/RecognizerFactory.h"
#include "platform/foundation/ObjectFormat.h"

#include <utility>

namespace vorn {
namespace {

// The settings after the domain, in the order the service is given them.
constexpr std::pair<const char*, const char*> kFixedParameters[] = {
    {"sample_rate", "16000"}, {"plain_result", "0"}, {"asr_audio_path", "asr.pcm"},
    {"asr_ptt", "0"},         {"vad_bos", "5000"},   {"vad_eos", "1000"},
};

}  // namespace

std::string RecognizerFactory::initString() { return platform::fillObjects(kSpeechInitFormat, {kSpeechAppId, kSpeechTimeout}); }

std::shared_ptr<platform::services::SpeechRecognizer> RecognizerFactory::CreateRecognizer(
    std::weak_ptr<platform::services::SpeechRecognizerDelegate> delegate, const std::string& domain) {
  auto recognizer = platform::services::SpeechRecognizer::create(initString(), delegate);
  recognizer->setDelegate(delegate);
  recognizer->setParameter(kSpeechDomainKey, domain);
  for (const auto& [key, value] : kFixedParameters) recognizer->setParameter(key, value);
  return recognizer;
}

}  // namespace vorn
