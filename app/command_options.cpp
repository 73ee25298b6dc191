#include "app/command_options.h"

namespace tabrix {

namespace {

// One row per option; commands add theirs here.
constexpr CommandOption kOptions[] = {
    {"", "", "", false},  // placeholder so the table is never empty
};

}  // namespace

std::span<const CommandOption> commandOptions() { return std::span(kOptions).subspan(1); }

}  // namespace tabrix
