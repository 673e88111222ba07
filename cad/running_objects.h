#pragma once

#include <map>
#include <string>

#include "cad/automation.h"

namespace cad {

// Which automation object answers to a programmatic identifier: the system's
// table of running objects. Here it is a table of this process, in which the
// built-in drawing registers while its window is open.
class RunningObjects {
public:
    static RunningObjects& Instance();

    void Register(const std::string& progId, ObjectRef object);
    void Revoke(const std::string& progId);
    // The object registered under the identifier, or null.
    ObjectRef Find(const std::string& progId) const;

private:
    std::map<std::string, ObjectRef> objects_;
};

}  // namespace cad
