#include "cad/running_objects.h"

namespace cad {

void RunningObjects::Register(const std::string& progId, ObjectRef object) { objects_[progId] = std::move(object); }

void RunningObjects::Revoke(const std::string& progId) { objects_.erase(progId); }

ObjectRef RunningObjects::Find(const std::string& progId) const {
    const auto found = objects_.find(progId);
    return found == objects_.end() ? nullptr : found->second;
}

#ifndef _WIN32
ObjectRef SystemRunningObject(const std::string&) { return nullptr; }
#endif

}  // namespace cad
