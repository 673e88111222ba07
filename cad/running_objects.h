#pragma once

#include <map>
#include <string>

#include "cad/automation.h"

namespace cad {

// Which automation object answers to a programmatic identifier, in this
// process: the built-in drawing registers here while its window is open.
class RunningObjects {
public:
    void Register(const std::string& progId, ObjectRef object);
    void Revoke(const std::string& progId);
    // The object registered under the identifier, or null.
    ObjectRef Find(const std::string& progId) const;

private:
    std::map<std::string, ObjectRef> objects_;
};

// The object that another program registered in the system's table of
// running objects for the identifier, or null. Only Windows has that table.
ObjectRef SystemRunningObject(const std::string& progId);

}  // namespace cad
