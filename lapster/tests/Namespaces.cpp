/*
 * Builds a small network by running ip commands one after another, each given 10 seconds. The
 * constructor stops at the first command that fails and leaves made false; the destructor deletes
 * the namespaces by name, whether or not the build was completed.
 */
#include "tests/Namespaces.h"

#include "platform/Command.h"

#include <unistd.h>

namespace {

bool run(const std::vector<std::string> &argv) {
    platform::CommandOptions options;
    options.timeoutSeconds = 10;
    return platform::runCommand(argv, options).succeeded();
}

} // namespace

Namespaces::Namespaces(int count) : tag("lap" + std::to_string(getpid() % 100000) + "n") {
    made = run({"ip", "netns", "add", tag + "br"});
    if (!made)
        return;
    const std::string bridgeNs = tag + "br";
    // Snooping is off so that the bridge floods multicast to its ports, without waiting for
    // membership reports.
    made = run({"ip", "-n", bridgeNs, "link", "add", "br0", "type", "bridge", "mcast_snooping", "0"}) &&
           run({"ip", "-n", bridgeNs, "link", "set", "br0", "up"});
    for (int k = 0; made && k < count; k++) {
        const std::string ns = tag + std::to_string(k), outer = "v" + std::to_string(k);
        // The name is recorded right after its namespace exists, so a later failure in the chain
        // still leaves it to be deleted.
        made = run({"ip", "netns", "add", ns}) && (names.push_back(ns), true) &&
               run({"ip", "link", "add", outer, "netns", bridgeNs, "type", "veth", "peer", "name", "eth0",
                    "netns", ns}) &&
               run({"ip", "-n", bridgeNs, "link", "set", outer, "master", "br0", "up"}) &&
               run({"ip", "-n", ns, "addr", "add", "10.77.0." + std::to_string(k + 1) + "/24", "dev", "eth0"}) &&
               run({"ip", "-n", ns, "link", "set", "eth0", "up"}) &&
               run({"ip", "-n", ns, "link", "set", "lo", "up"}) &&
               run({"ip", "-n", ns, "route", "add", "224.0.0.0/4", "dev", "eth0"});
    }
}

Namespaces::~Namespaces() {
    for (const std::string &ns : names)
        run({"ip", "netns", "del", ns});
    run({"ip", "netns", "del", tag + "br"});
}

