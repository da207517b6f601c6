// `skykin describe [TYPE]`: the registry as the loader, the scenario runner and the bindings see
// it.
#include <algorithm>
#include <ostream>

#include "app/Commands.h"

namespace sk {

namespace {

void print_type(const TypeInfo& t, std::ostream& out) {
    out << t.name;
    if (t.start_order != 1000) out << "  (set-up order " << t.start_order << ")";
    out << "\n";
    // The first pass finds the longest name and the second pads the others to it plus two spaces:
    // with a longest name of 8, a name of 5 gets 8 - 5 + 2 = 5. The sizes are unsigned, and the
    // subtraction cannot wrap because width is the maximum over the same list.
    std::size_t width = 0;
    for (const auto& f : t.fields) width = std::max(width, f.name.size());
    if (!t.fields.empty()) out << "  fields:\n";
    for (const auto& f : t.fields) {
        out << "    " << f.name << std::string(width - f.name.size() + 2, ' ') << f.type_name;
        if (f.required) out << "  required" << (f.instead.empty() ? "" : " (or " + f.instead + ")");
        out << "\n";
    }
    if (!t.ops.empty()) out << "  operations:\n";
    for (const auto& o : t.ops) {
        out << "    " << o.name << "(";
        for (std::size_t i = 0; i < o.params.size(); ++i) out << (i ? ", " : "") << o.params[i];
        out << ")\n";
    }
    if (!t.statics.empty()) out << "  statics:\n";
    // Reset so that the statics get a column of their own; a long field name would otherwise push
    // their types to the right.
    width = 0;
    for (const auto& s : t.statics) width = std::max(width, s.name.size());
    // read() is called while printing, so the line shows the value the static has at this moment,
    // dumped as JSON.
    for (const auto& s : t.statics)
        out << "    " << s.name << std::string(width - s.name.size() + 2, ' ') << s.type_name
            << " = " << s.read().dump() << "\n";
}

}  // namespace

int describe_command(const Registry& registry, const std::optional<std::string>& type,
                     std::ostream& out, std::ostream& err) {
    if (type) {
        const TypeInfo* t = registry.find(*type);
        if (!t) {
            err << "skykin describe: no type '" << *type << "' (skykin describe lists them all)\n";
            return 2;
        }
        print_type(*t, out);
        return 0;
    }
    // Uses the same printer as the single type, in the order in which the registry's container
    // yields its entries.
    for (const auto& [name, info] : registry.types()) print_type(*info, out);
    return 0;
}

}  // namespace sk
