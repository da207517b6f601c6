#pragma once
// Which ad back-end answers the game's requests. A desktop has no ad network, so the window plays
// on one without fill: every load fails as a real network with nothing to serve would (through
// the same callbacks, in the same delivery pass), and the game takes its own no-ad paths. The
// simulated networks are for headless runs and for looking at the ads flow in the window.
#include <optional>
#include <string_view>

namespace sk {

enum class AdBackend { NoFill, Simulated };

// "none" or "simulated"; nullopt for anything else.
std::optional<AdBackend> parse_ad_backend(std::string_view name);
const char* ad_backend_name(AdBackend b);

// The preference key of the window's ad back-end (a string: "none" or "simulated").
inline constexpr std::string_view kAdsPref = "ads";

}  // namespace sk
