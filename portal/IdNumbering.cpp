/*
 * Holds id counters by name, writes their next ids as "name=number" lines, sets them from such
 * text, and moves them on by what a request draws. The numbers themselves stay with the counters'
 * owners, reached through callbacks.
 */
#include "portal/IdNumbering.h"

#include <charconv>
#include <utility>

namespace vorn::portal {

void IdNumbering::add(const std::string& name, IdCounter counter) { counters_[name] = std::move(counter); }

std::string IdNumbering::written() const {
  std::string out;
  for (const auto& [name, counter] : counters_) {
    const auto next = counter.next ? counter.next() : std::nullopt;
    // A counter with no number yet gets no line, so restoring this text leaves it untouched.
    if (!next) continue;
    out += name;
    out += '=';
    out += std::to_string(*next);
    out += '\n';
  }
  return out;
}

void IdNumbering::restore(std::string_view written) const {
  while (!written.empty()) {
    const auto end = written.find('\n');
    const std::string_view line = written.substr(0, end);
    // Cut off before the checks below, so a skipped line still moves the loop on.
    written = end == std::string_view::npos ? std::string_view() : written.substr(end + 1);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const auto counter = counters_.find(std::string(line.substr(0, equals)));
    if (counter == counters_.end() || !counter->second.setNext) continue;
    const std::string_view digits = line.substr(equals + 1);
    long long next = 0;
    const auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), next);
    // The digits must fill the rest of the line: "12x" or an overflowing number changes nothing.
    if (error != std::errc() || at != digits.data() + digits.size()) continue;
    counter->second.setNext(next);
  }
}

void IdNumbering::drawAsKept(const ReceivedRequest& request) const {
  for (const auto& [name, counter] : counters_) {
    if (!counter.drawnBy || !counter.next || !counter.setNext) continue;
    const long long drawn = counter.drawnBy(request);
    if (drawn <= 0) continue;
    std::optional<long long> next = counter.next();
    // An unstarted counter begins at its first id: from 3001, one drawn id leaves 3002 next.
    if (!next && counter.first) next = counter.first();
    if (next) counter.setNext(*next + drawn);
  }
}

}  // namespace vorn::portal
