#ifndef LAPSTER_TESTS_NAMESPACES_H
#define LAPSTER_TESTS_NAMESPACES_H

// Network namespaces for copies of the race, made and torn down by a test
// (as root): "<tag>0", "<tag>1", ... on a bridge in "<tag>br", with the
// addresses 10.77.0.1, 10.77.0.2, ... and multicast routed onto the link.

#include <string>
#include <vector>

class Namespaces {
  public:
    explicit Namespaces(int count);
    ~Namespaces();
    Namespaces(const Namespaces &) = delete;
    Namespaces &operator=(const Namespaces &) = delete;

    bool made = false;
    std::string tag;
    std::vector<std::string> names;
};

#endif
