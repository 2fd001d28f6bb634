// The layer-shell protocol description in src/platform/wayland/protocols was
// typed in by hand; these tests hold wayland-scanner's tables of it (linked
// in from lumi_wayland_protocols) against the tables Debian's wlroots was
// built with from the upstream description. wlroots keeps those tables
// private (hidden symbols: dlsym cannot see them), so the library is loaded
// with dlopen and each table is found by what it holds: a wl_interface in
// the library's own mapped segments whose name points at the interface name.
// Both tables are then written out line by line - name and version, every
// message with its signature (argument types, nullability, since-version)
// and the interface of each object argument - and the lines compared.
// Enum values and argument names never reach these tables, so they are not
// compared.
#include <dlfcn.h>
#include <link.h>
#include <wayland-util.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace {

constexpr const char* kWlrootsLibrary = "libwlroots.so.10";

// One readable PT_LOAD segment of a loaded library.
struct Segment {
    const char* begin;
    const char* end;
};

bool insideAny(const std::vector<Segment>& segments, const void* p, std::size_t size) {
    const auto* c = static_cast<const char*>(p);
    for (const Segment& s : segments) {
        if (c >= s.begin && c <= s.end && size <= std::size_t(s.end - c)) return true;
    }
    return false;
}

// A string the library's own segments hold, NUL included.
bool stringInside(const std::vector<Segment>& segments, const char* text) {
    for (const Segment& s : segments) {
        if (text >= s.begin && text < s.end) return std::memchr(text, '\0', s.end - text) != nullptr;
    }
    return false;
}

std::vector<Segment> readableSegments(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) return {};
    struct Search {
        ElfW(Addr) base;
        std::vector<Segment> segments;
    } search{map->l_addr, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_addr != s->base) return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_R)) continue;
                const auto* begin = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
                s->segments.push_back({begin, begin + ph.p_memsz});
            }
            return 1;
        },
        &search);
    return search.segments;
}

bool messagesInside(const std::vector<Segment>& segments, const wl_message* messages, int count) {
    if (count == 0) return true;
    if (!insideAny(segments, messages, sizeof(wl_message) * count)) return false;
    for (int i = 0; i < count; ++i) {
        if (!stringInside(segments, messages[i].name) || !stringInside(segments, messages[i].signature))
            return false;
    }
    return true;
}

// Whether the candidate reads as a whole wl_interface of this library: a
// pointer to the name could also sit in some unrelated record.
bool looksLikeInterface(const std::vector<Segment>& segments, const wl_interface& candidate) {
    constexpr int kMaxMessages = 256;
    return candidate.version >= 1 && candidate.method_count >= 0 &&
           candidate.method_count <= kMaxMessages && candidate.event_count >= 0 &&
           candidate.event_count <= kMaxMessages &&
           messagesInside(segments, candidate.methods, candidate.method_count) &&
           messagesInside(segments, candidate.events, candidate.event_count);
}

// Every wl_interface in the segments named `name`.
std::vector<const wl_interface*> interfacesNamed(const std::vector<Segment>& segments,
                                                 std::string_view name) {
    const std::string needle = std::string(name) + '\0';
    std::vector<const char*> names;
    for (const Segment& s : segments) {
        for (const char* at = s.begin; at + needle.size() <= s.end; ++at) {
            at = static_cast<const char*>(memmem(at, s.end - at, needle.data(), needle.size()));
            if (at == nullptr) break;
            names.push_back(at);
        }
    }
    std::vector<const wl_interface*> found;
    for (const Segment& s : segments) {
        for (const char* at = s.begin; at + sizeof(wl_interface) <= s.end; at += alignof(wl_interface)) {
            const char* pointee;
            std::memcpy(&pointee, at, sizeof pointee);
            if (std::find(names.begin(), names.end(), pointee) == names.end()) continue;
            const auto* candidate = reinterpret_cast<const wl_interface*>(at);
            if (looksLikeInterface(segments, *candidate)) found.push_back(candidate);
        }
    }
    return found;
}

// "<kind> <name>(<signature>) <interface of each argument, - for none>".
std::string describeMessage(const char* kind, const wl_message& m) {
    std::string line = std::string(kind) + ' ' + m.name + '(' + m.signature + ')';
    int argument = 0;
    for (const char* c = m.signature; *c != '\0'; ++c) {
        if (*c == '?' || (*c >= '0' && *c <= '9')) continue;
        const wl_interface* type = m.types[argument++];
        line += ' ';
        line += type != nullptr ? type->name : "-";
    }
    return line;
}

std::vector<std::string> describe(const wl_interface& interface) {
    std::vector<std::string> lines{std::string(interface.name) + " version " +
                                   std::to_string(interface.version)};
    for (int i = 0; i < interface.method_count; ++i)
        lines.push_back(describeMessage("request", interface.methods[i]));
    for (int i = 0; i < interface.event_count; ++i)
        lines.push_back(describeMessage("event", interface.events[i]));
    return lines;
}

// The library stays loaded for the whole run: unloading it and everything
// it pulled in buys nothing here.
void* wlroots() {
    static void* const handle = dlopen(kWlrootsLibrary, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

struct InterfaceCase {
    const char* name;
    const wl_interface* ours;
};

const InterfaceCase kLayerShellInterfaces[] = {
    {"zwlr_layer_shell_v1", &zwlr_layer_shell_v1_interface},
    {"zwlr_layer_surface_v1", &zwlr_layer_surface_v1_interface},
};

TEST(WaylandProtocolTest, LayerShellTablesMatchTheOnesWlrootsWasBuiltWith) {
    if (wlroots() == nullptr) {
        GTEST_SKIP() << kWlrootsLibrary << " (Debian package libwlroots10) cannot be loaded, so "
                     << "there is no reference to compare the layer-shell tables with: " << dlerror();
    }
    const std::vector<Segment> segments = readableSegments(wlroots());
    ASSERT_FALSE(segments.empty()) << "no loaded segments found for " << kWlrootsLibrary;
    for (const InterfaceCase& c : kLayerShellInterfaces) {
        SCOPED_TRACE(c.name);
        const std::vector<const wl_interface*> theirs = interfacesNamed(segments, c.name);
        ASSERT_EQ(theirs.size(), 1u) << "expected exactly one " << c.name << " table in " << kWlrootsLibrary;
        // Ours is linked into this program: a table compared with itself
        // would prove nothing.
        ASSERT_NE(theirs[0], c.ours);
        EXPECT_EQ(describe(*c.ours), describe(*theirs[0]));
    }
}

}  // namespace
