/*
 * Turns back-ends into names and names back into back-ends; matching is exact, so "None" gives
 * nullopt.
 */
#include "platform/ads/AdBackend.h"

namespace sk {

std::optional<AdBackend> parse_ad_backend(std::string_view name) {
    if (name == "none") return AdBackend::NoFill;
    if (name == "simulated") return AdBackend::Simulated;
    return std::nullopt;
}

const char* ad_backend_name(AdBackend b) { return b == AdBackend::NoFill ? "none" : "simulated"; }

}  // namespace sk
