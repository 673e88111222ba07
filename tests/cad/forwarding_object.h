#pragma once

#include "cad/automation.h"

namespace cad::testing_support {

// An automation object that passes every call on to another, and hands back
// the objects it gets wrapped the same way, so that a whole object tree is
// seen through it. Subclasses see each call before it is made (to record or
// count calls, or to fail them).
class ForwardingObject : public Object {
public:
    explicit ForwardingObject(ObjectRef inner) : inner_(std::move(inner)) {}
    const ObjectRef& Inner() const { return inner_; }

    Variant Get(std::string_view member, const Arguments& arguments) final {
        Before("Get", member, arguments);
        return Wrap(inner_->Get(member, Unwrap(arguments)));
    }
    void Put(std::string_view member, const Variant& value) final {
        Before("Put", member, {});
        inner_->Put(member, Unwrap({value})[0]);
    }
    Variant Call(std::string_view member, const Arguments& arguments) final {
        Before("Call", member, arguments);
        return Wrap(inner_->Call(member, Unwrap(arguments)));
    }

protected:
    virtual void Before(std::string_view kind, std::string_view member, const Arguments& arguments) = 0;
    // A wrapper of the same kind around an object handed back.
    virtual ObjectRef WrapObject(ObjectRef inner) const = 0;

private:
    Variant Wrap(Variant v) const {
        if (auto* object = std::get_if<ObjectRef>(&v.value); object != nullptr && *object) return WrapObject(*object);
        return v;
    }
    // The wrapped object goes on as itself, so that the inner one knows it.
    static Arguments Unwrap(Arguments arguments) {
        for (Variant& argument : arguments) {
            if (auto* object = std::get_if<ObjectRef>(&argument.value)) {
                if (auto* forwarding = dynamic_cast<ForwardingObject*>(object->get())) argument = forwarding->Inner();
            }
        }
        return arguments;
    }

    ObjectRef inner_;
};

}  // namespace cad::testing_support
