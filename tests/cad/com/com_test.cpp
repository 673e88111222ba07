// The COM side of the CAD link within one process: variants to and from
// VARIANTs, dispatch calls as they reach an IDispatch, our objects offered as
// IDispatch, reference counts, the message filter and the window calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/builtin/drawing_model.h"
#include "cad/com/com_ref.h"
#include "cad/com/dispatch_object.h"
#include "cad/com/object_dispatch.h"
#include "cad/com/uOLEMessageFilter.h"
#include "cad/com/variant_conversion.h"
#include "cad/com/win32_windows.h"
#include "cad/connection.h"
#include "tests/cad/com/apartment_environment.h"
#include "tests/cad/com/drawing_description.h"

namespace cad::com {
namespace {

// googletest takes ownership of the environment, so nothing here deletes it. The initializer runs
// before main, since an environment has to be added before the tests are started.
const auto* const apartment = ::testing::AddGlobalTestEnvironment(new testing_support::ApartmentEnvironment);

using testing_support::VariantText;

// Goes through a real VARIANT and back. The VARIANT is destroyed on return, so the result has to
// hold its own copy of a text or array. The type is noted before the way back, so a test can check
// the format in between as well as the value.
Variant RoundTrip(const Variant& v, VARTYPE* type = nullptr) {
    ComVariant com;
    ToComVariant(v, *com.Get());
    if (type != nullptr) *type = (*com).vt;
    return FromComVariant(*com);
}

TEST(VariantConversion, EveryKindCrossesAndComesBackTheSame) {
    struct Case {
        Variant value;
        VARTYPE type;
    };
    // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit an
    // int before the minus is applied. The empty array shows that the element type survives
    // without elements, and the last array nests another one holding an empty variant.
    const Case cases[] = {
        {Variant(), VT_EMPTY},
        {Variant(true), VT_BOOL},
        {Variant(false), VT_BOOL},
        {Variant(std::int16_t{-1001}), VT_I2},
        {Variant(std::int32_t{-2147483647 - 1}), VT_I4},
        {Variant(0.1), VT_R8},
        {Variant(-1e300), VT_R8},
        {Variant(""), VT_BSTR},
        {Variant("Início ★ Conf. João"), VT_BSTR},
        {Variant(std::vector<double>{}), VT_ARRAY | VT_R8},
        {Variant(std::vector<double>{1000.25, -2000.5, 0}), VT_ARRAY | VT_R8},
        {Variant(std::vector<std::int16_t>{1001, 1000, 1000}), VT_ARRAY | VT_I2},
        {Variant(VariantArray{"P$E1", "0.000", std::int32_t{7}, VariantArray{1.5, Variant()}}), VT_ARRAY | VT_VARIANT},
        {Variant(Omitted{}), VT_ERROR},
    };
    for (const Case& c : cases) {
        // Starts as a type that no case expects, so a conversion that reports nothing cannot pass
        // by chance.
        VARTYPE type = VT_ILLEGAL;
        // The texts carry the kind as a prefix, so a 16-bit 7 that came back as a 32-bit 7 would
        // differ. This line also sets the type that the next one checks.
        EXPECT_EQ(VariantText(RoundTrip(c.value, &type)), VariantText(c.value));
        EXPECT_EQ(type, c.type) << VariantText(c.value);
    }
}

TEST(VariantConversion, TextsAreUtf16InTheBstr) {
    ComVariant com;
    ToComVariant(Variant("Açaí ★"), *com.Get());
    // SysStringLen reads the length stored with the BSTR, so a wrong length fails as well as a
    // wrong character: the text is 6 UTF-16 units but 10 bytes in UTF-8.
    EXPECT_EQ(std::wstring((*com).bstrVal, SysStringLen((*com).bstrVal)), L"A\u00e7a\u00ed \u2605");
}

TEST(VariantConversion, OmittedIsParamNotFound) {
    ComVariant com;
    ToComVariant(Variant(Omitted{}), *com.Get());
    // Automation marks an optional argument that was left out by this one error code. Another code
    // in a VT_ERROR is a real error and is refused, as RefusesWhatHasNoCounterpart shows.
    EXPECT_EQ((*com).scode, DISP_E_PARAMNOTFOUND);
}

// Arrays of the given element type and bounds, as another program hands them.
template <class T>
SAFEARRAY* MakeArray(VARTYPE type, LONG lower, const std::vector<T>& items) {
    // The element count comes first in a SAFEARRAYBOUND and the lower bound second.
    SAFEARRAYBOUND bound{static_cast<ULONG>(items.size()), lower};
    SAFEARRAY* array = SafeArrayCreate(type, 1, &bound);
    for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
        // SafeArrayPutElement counts from the array's own lower bound: with lower 1 the items {4,
        // 5} go to indices 1 and 2.
        LONG index = lower + i;
        T item = items[static_cast<size_t>(i)];
        if constexpr (std::is_same_v<T, BSTR>) {
            SafeArrayPutElement(array, &index, item);  // copies the text
        } else {
            // Numbers and DECIMALs are passed by their address, whereas a BSTR is already the
            // pointer the function wants.
            SafeArrayPutElement(array, &index, &item);
        }
    }
    // The caller owns the array; the cases below hand it to a VARIANT.
    return array;
}

TEST(VariantConversion, ReadsWhatOtherProgramsSend) {
    struct Case {
        const char* what;
        std::function<void(VARIANT&)> fill;
        std::string expected;
    };
    // Static, so the lambda below can take its address without a capture. The VARIANT refers to
    // this number and does not own it.
    static double referenced = 3.25;
    // Integers outside the signed 32-bit range become doubles: 4000000000 is above 2147483647,
    // while 7 stays an integer. Currency is a 64-bit count of ten-thousandths, so 12345 reads as
    // 1.2345. A null BSTR counts as an empty text, and lower bounds of 1 or 5 leave no trace in
    // the result.
    const Case cases[] = {
        {"null", [](VARIANT& v) { v.vt = VT_NULL; }, "empty"},
        {"single", [](VARIANT& v) { v.vt = VT_R4; v.fltVal = 0.5f; }, "r8:0.5"},
        {"byte", [](VARIANT& v) { v.vt = VT_UI1; v.bVal = 200; }, "i32:200"},
        {"unsigned fits", [](VARIANT& v) { v.vt = VT_UI4; v.ulVal = 7; }, "i32:7"},
        {"unsigned too big", [](VARIANT& v) { v.vt = VT_UI4; v.ulVal = 4000000000u; }, "r8:4000000000"},
        {"64-bit", [](VARIANT& v) { v.vt = VT_I8; v.llVal = -5; }, "i32:-5"},
        {"currency", [](VARIANT& v) { v.vt = VT_CY; v.cyVal.int64 = 12345; }, "r8:1.2345"},
        {"by reference", [](VARIANT& v) { v.vt = VT_BYREF | VT_R8; v.pdblVal = &referenced; }, "r8:3.25"},
        {"null text", [](VARIANT& v) { v.vt = VT_BSTR; v.bstrVal = nullptr; }, "text:"},
        {"longs from 1", [](VARIANT& v) { v.vt = VT_ARRAY | VT_I4; v.parray = MakeArray<LONG>(VT_I4, 1, {4, 5}); },
         "var[i32:4,i32:5,]"},
        {"texts", [](VARIANT& v) {
             // These strings are freed when the lambda returns, which is fine because the array
             // holds copies.
             BString a("ä"), b("b");
             v.vt = VT_ARRAY | VT_BSTR;
             v.parray = MakeArray<BSTR>(VT_BSTR, 0, {a.Get(), b.Get()});
         }, "var[text:ä,text:b,]"},
        {"decimals", [](VARIANT& v) {
             DECIMAL d;
             VarDecFromR8(2.5, &d);
             v.vt = VT_ARRAY | VT_DECIMAL;
             v.parray = MakeArray<DECIMAL>(VT_DECIMAL, 0, {d});
         }, "var[r8:2.5,]"},
        {"doubles from 5", [](VARIANT& v) { v.vt = VT_ARRAY | VT_R8; v.parray = MakeArray<double>(VT_R8, 5, {1, 2}); },
         "r8[1,2,]"},
    };
    for (const Case& c : cases) {
        ComVariant com;
        c.fill(*com.Get());
        EXPECT_EQ(VariantText(FromComVariant(*com)), c.expected) << c.what;
    }
}

TEST(VariantConversion, RefusesWhatHasNoCounterpart) {
    ComVariant error;
    // An error code other than the one for an omitted argument must throw instead of passing as a
    // value.
    error.Get()->vt = VT_ERROR;
    error.Get()->scode = E_FAIL;
    EXPECT_THROW(FromComVariant(*error), AutomationError);

    ComVariant matrix;
    // Two dimensions of two elements each, from index 0. The array kinds of Variant are flat
    // lists, so a matrix has to be refused, not flattened.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    matrix.Get()->vt = VT_ARRAY | VT_R8;
    matrix.Get()->parray = SafeArrayCreate(VT_R8, 2, bounds);
    EXPECT_THROW(FromComVariant(*matrix), AutomationError);
}

// An IDispatch that records what reaches it and answers as it is told.
class StubDispatch final : public IDispatch {
public:
    HRESULT namesResult = S_OK;
    HRESULT invokeResult = S_OK;
    std::wstring exceptionText;  // with DISP_E_EXCEPTION, given through the deferred fill-in
    std::wstring lookedUp;
    int lookups = 0;
    // Written by Invoke alone, so 0 means that no call got that far.
    WORD flags = 0;
    std::vector<std::string> arguments;  // in call order
    std::vector<DISPID> named;
    // Begins at 1 for the stub itself. The fixture holds the stub as a plain member, so Release
    // just counts and never deletes.
    ULONG references = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { *count = 0; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        lookedUp = names[0];
        ++lookups;
        // The number does not matter, since Invoke ignores the identifier it is given. It is
        // written even when the look-up is told to fail, so callers have to go by the result code.
        ids[0] = 42;
        return namesResult;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD how, DISPPARAMS* parameters, VARIANT* result,
                                     EXCEPINFO* exception, UINT*) override {
        flags = how;
        arguments.clear();
        // COM passes arguments last first, so the loop runs backwards to restore call order: for
        // (omitted, text) the text is rgvarg[0]. Testing before the decrement keeps the unsigned
        // index from wrapping and copes with no arguments.
        for (UINT i = parameters->cArgs; i-- > 0;) arguments.push_back(VariantText(FromComVariant(parameters->rgvarg[i])));
        named.assign(parameters->rgdispidNamedArgs, parameters->rgdispidNamedArgs + parameters->cNamedArgs);
        if (invokeResult == DISP_E_EXCEPTION) {
            *exception = EXCEPINFO{};
            // The description stays null until this function is called, so a caller that reads it
            // directly finds no text. A plain function pointer cannot capture the stub, which is
            // why the text is a static member.
            exception->pfnDeferredFillIn = [](EXCEPINFO* info) -> HRESULT {
                // Whoever asked for the text has to free this string.
                info->bstrDescription = SysAllocString(deferredText.c_str());
                return S_OK;
            };
        } else if (SUCCEEDED(invokeResult) && result != nullptr) {
            // Filled in when the call succeeds and the caller wants a result.
            result->vt = VT_I4;
            result->lVal = 5;
        }
        return invokeResult;
    }
    static inline std::wstring deferredText;
};

struct StubFixture : ::testing::Test {
    // Declared before the object, so it is destroyed after it: the object's destructor still calls
    // Release on the stub.
    StubDispatch stub;
    DispatchObject object{ComRef<IDispatch>::Share(&stub)};
};

using DispatchCalls = StubFixture;

TEST_F(DispatchCalls, GetCallAndPutReachTheInterfaceAsCOMExpects) {
    EXPECT_EQ(object.Get("Version").AsInteger(), 5);
    EXPECT_EQ(stub.lookedUp, L"Version");
    // A reader cannot tell a property from a method without arguments by its name, so both are
    // offered and the server takes the one it has.
    EXPECT_EQ(stub.flags, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    EXPECT_TRUE(stub.named.empty());

    object.Call("GetPoint", {Omitted{}, "Selecione o Ponto"});
    EXPECT_EQ(stub.flags, DISPATCH_METHOD);
    EXPECT_EQ(stub.arguments, (std::vector<std::string>{"omitted", "text:Selecione o Ponto"}));

    object.Put("color", std::int32_t{256});
    EXPECT_EQ(stub.flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(stub.arguments, std::vector<std::string>{"i32:256"});
    // COM wants the new value of a property as a named argument with this reserved identifier;
    // many servers refuse the assignment without it.
    EXPECT_EQ(stub.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
}

TEST_F(DispatchCalls, FailuresCarryTheProgramsMessage) {
    // The stub now leaves its message to the deferred fill-in, so the text below arrives only if
    // DispatchObject calls it.
    stub.invokeResult = DISP_E_EXCEPTION;
    StubDispatch::deferredText = L"Comando ativo: ★";
    try {
        object.Call("SendCommand", {"_.estilos\r"});
        FAIL() << "no exception";
    } catch (const AutomationError& error) {
        EXPECT_EQ(std::string(error.what()), "Comando ativo: ★");
    }

    stub.invokeResult = static_cast<HRESULT>(0x80041234);  // a code the system has no text for
    try {
        object.Get("Name");
        FAIL() << "no exception";
    } catch (const AutomationError& error) {
        // With neither a message from the program nor one from the system, the code itself is
        // shown in hexadecimal.
        EXPECT_EQ(std::string(error.what()), "Erro OLE 80041234");
    }
}

TEST_F(DispatchCalls, AnUnknownNameFailsBeforeTheCallNamingTheMember) {
    stub.namesResult = DISP_E_UNKNOWNNAME;
    try {
        object.Get("Versão");
        FAIL() << "no exception";
    } catch (const AutomationError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("(Versão)"), std::string::npos) << text;
        // The name in brackets is expected to follow the system's message, so the whole must be
        // longer than the bracketed part alone.
        EXPECT_GT(text.size(), std::string(" (Versão)").size()) << "the system's text is missing";
    }
    EXPECT_EQ(stub.flags, 0) << "Invoke was called";
}

TEST_F(DispatchCalls, EachMemberIsLookedUpOncePerObject) {
    object.Get("Version");
    object.Get("version");  // names are compared without regard to case
    object.Call("VERSION");
    // The stub counts every look-up, failed ones too. Three spellings of one member make 1, the
    // failed look-up of Name 2, its repetition 3, and the second object's own look-up 4.
    EXPECT_EQ(stub.lookups, 1);
    stub.namesResult = DISP_E_UNKNOWNNAME;  // a failed look-up is not kept
    EXPECT_THROW(object.Get("Name"), AutomationError);
    stub.namesResult = S_OK;
    object.Get("Name");
    EXPECT_EQ(stub.lookups, 3);
    DispatchObject other{ComRef<IDispatch>::Share(&stub)};  // another object asks for itself
    other.Get("Version");
    EXPECT_EQ(stub.lookups, 4);
}

TEST_F(DispatchCalls, ReferencesAreGivenBack) {
    { DispatchObject second{ComRef<IDispatch>::Share(&stub)}; }
    EXPECT_EQ(stub.references, 2u);  // the stub's own and the fixture's object
    { Variant v = RoundTrip(Variant(std::make_shared<DispatchObject>(ComRef<IDispatch>::Share(&stub)))); }
    // The round trip puts the interface into a VARIANT and wraps it again on the way out. A
    // reference that one of these steps kept would show here as 3 or more.
    EXPECT_EQ(stub.references, 2u);
}

// The built-in drawing behind our IDispatch and reached again through a
// DispatchObject: every call crosses the COM interfaces both ways.
struct OfferedDrawing : ::testing::Test {
    void SetUp() override {
        app = std::make_shared<builtin::Application>();
        app->drawings.push_back(builtin::NewDrawing("Desenho1.dwg"));
        app->active = app->drawings.back();
        ObjectRef inner = builtin::AutomationObject(app);
        // Taken before the object is moved away. Being weak, it does not keep the object alive, so
        // NothingIsLeftWhenTheClientLetsGo can see when the last owner is gone.
        watched = inner;
        // Adopt takes over the reference a new object is born with; Share would add a second one
        // that nobody gives back.
        client = std::make_shared<DispatchObject>(ComRef<IDispatch>::Adopt(new ObjectDispatch(std::move(inner))));
    }
    // Reads the model directly, past COM, so the tests can compare what arrived with what was
    // sent.
    builtin::DrawingRef Drawing() const { return app->active; }

    builtin::ApplicationRef app;
    std::weak_ptr<Object> watched;
    ObjectRef client;
};

TEST_F(OfferedDrawing, MembersAnswerThroughDispatch) {
    EXPECT_EQ(client->Get("VERSION").AsText(), "24.0s (Quorvel)");
    const ObjectRef document = MemberObject(*client, "ActiveDocument");
    const ObjectRef point = MemberObject(*document, "ModelSpace")->Call("AddPoint", {std::vector<double>{1, 2, 0}}).AsObject();
    // Codes and values travel as two parallel arrays and are paired by position: 1000 belongs to
    // the second text, which is checked below as xdata[1].
    point->Call("SetXData", {std::vector<std::int16_t>{1001, 1000}, VariantArray{"ACAD", "Conf. João"}});
    point->Put("color", std::int32_t{3});
    ASSERT_EQ(Drawing()->entities.size(), 1u);
    EXPECT_EQ(Drawing()->entities[0]->color, 3);
    ASSERT_EQ(Drawing()->entities[0]->xdata.size(), 2u);
    EXPECT_EQ(Drawing()->entities[0]->xdata[1].value.AsText(), "Conf. João");
    EXPECT_EQ(point->Get("Coordinates").AsDoubles(), (std::vector<double>{1, 2, 0}));
}

TEST_F(OfferedDrawing, OurObjectsComeBackAsThemselves) {
    const ObjectRef document = MemberObject(*client, "ActiveDocument");
    const ObjectRef layer = MemberObject(*document, "Layers")->Call("Add", {"Pontos"}).AsObject();
    // The layer went out as an IDispatch and comes back as an argument. It has to be recognised
    // and unwrapped to the original object, since a fresh wrapper around it would be refused.
    document->Put("ActiveLayer", layer);  // the drawing accepts only its own layer objects
    EXPECT_EQ(Drawing()->activeLayer->name, "Pontos");
}

TEST_F(OfferedDrawing, TheDrawingsRefusalsArriveWithTheirText) {
    const ObjectRef document = MemberObject(*client, "ActiveDocument");
    try {
        document->Call("NoSuchMember");
        FAIL() << "no exception";
    } catch (const AutomationError& error) {
        EXPECT_EQ(std::string(error.what()), "Unknown name: NoSuchMember");
    }
    app->active = nullptr;
    EXPECT_THROW(client->Get("ActiveDocument"), AutomationError);
    // Adding a drawing also makes it the active one, which ends the state that made the previous
    // line throw.
    MemberObject(*client, "Documents")->Call("Add", {Omitted{}});
    EXPECT_NE(app->active, nullptr);
}

TEST_F(OfferedDrawing, NothingIsLeftWhenTheClientLetsGo) {
    {
        const ObjectRef document = MemberObject(*client, "ActiveDocument");
        MemberObject(*document, "Layers")->Call("Item", {std::int32_t{0}});
    }
    client.reset();
    // The document and the layer went with the block above, so the client held the last way in. A
    // reference leaked in either direction would keep the application object alive.
    EXPECT_TRUE(watched.expired());
}

TEST(MessageFilter, AnswersWithThePolicyThroughItsInterface) {
    auto* filter = new IOleMessageFilter;
    ComRef<IMessageFilter> messages;
    ASSERT_EQ(filter->QueryInterface(IID_IMessageFilter, messages.OutVoid()), S_OK);
    // Gives up the reference from new. The one obtained by QueryInterface is now the last, and the
    // filter goes when messages does.
    filter->Release();
    ComRef<IDispatch> none;
    EXPECT_EQ(messages->QueryInterface(IID_IDispatch, none.OutVoid()), E_NOINTERFACE);

    EXPECT_EQ(messages->HandleInComingCall(CALLTYPE_TOPLEVEL, nullptr, 0, nullptr), SERVERCALL_ISHANDLED);
    EXPECT_EQ(messages->MessagePending(nullptr, 100, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_WAITDEFPROCESS));
    struct Case {
        DWORD tickCount;
        DWORD rejectType;
        DWORD expected;
    };
    // COM reads an answer from 0 to 99 as "call again at once" and 0xFFFFFFFF as "give up". A busy
    // server is therefore retried until 7500 milliseconds have passed, and a plain rejection ends
    // the call immediately. As a signed number 0x80000000 is negative, so it is below the limit.
    const Case cases[] = {
        {0, SERVERCALL_RETRYLATER, 99},
        {7499, SERVERCALL_RETRYLATER, 99},
        {7500, SERVERCALL_RETRYLATER, 0xFFFFFFFF},
        {0, SERVERCALL_REJECTED, 0xFFFFFFFF},
        {0x80000000, SERVERCALL_RETRYLATER, 99},  // compared as a signed number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messages->RetryRejectedCall(nullptr, c.tickCount, c.rejectType), c.expected) << c.tickCount;
    }
}

TEST(MessageFilter, COMHoldsTheOnlyReference) {
    // The filter of the test before must be gone, or the counts below would be off.
    ASSERT_EQ(IOleMessageFilter::Alive(), 0);
    RegisterMessageFilter();
    // Registering leaves no reference on our side, so one living filter means that COM holds it.
    EXPECT_EQ(IOleMessageFilter::Alive(), 1);
    RegisterMessageFilter();  // the first one is released
    EXPECT_EQ(IOleMessageFilter::Alive(), 1);
    RevokeMessageFilter();
    EXPECT_EQ(IOleMessageFilter::Alive(), 0);
}

TEST(RunningObjectTable, AnUnregisteredIdentifierFindsNothing) {
    // An identifier that is unknown or has no running object gives null, not an exception;
    // ServerProcess relies on this while it waits for its server. The second line needs a machine
    // where no such CAD is running.
    EXPECT_EQ(FindRunningComObject("Quorvel.NaoRegistrado"), nullptr);
    EXPECT_EQ(FindRunningComObject("AutoCAD.Application.14"), nullptr);
}

// A visible top-level window of this process.
struct TopWindow {
    // STATIC is a class Windows already provides, so no window class has to be registered.
    explicit TopWindow(const wchar_t* title)
        : handle(CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr)) {}
    ~TopWindow() { DestroyWindow(handle); }
    WindowHandle Handle() const { return reinterpret_cast<WindowHandle>(handle); }
    HWND handle;
};

TEST(Win32Windows, FindsATopLevelWindowByItsWholeTitle) {
    TopWindow window(L"Quorvel CAD ★ Teste");
    EXPECT_EQ(FindWindowByTitle("Quorvel CAD ★ Teste"), window.Handle());
    // The beginning of a title is no match, and 0 stands for no window.
    EXPECT_EQ(FindWindowByTitle("Quorvel CAD"), 0u);
}

TEST(Win32Windows, ForceForegroundWindowRestoresAndActivates) {
    TopWindow first(L"primeira");
    TopWindow second(L"segunda");
    ShowWindow(first.handle, SW_MINIMIZE);
    // Without a minimised window the check for restoring it would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(IsIconic(first.handle));
    EXPECT_TRUE(ForceForegroundWindow(first.Handle()));
    EXPECT_FALSE(IsIconic(first.handle));
    EXPECT_EQ(GetForegroundWindow(), first.handle);

    // Minimised while it is the foreground window: restored, and true at once.
    ShowWindow(first.handle, SW_MINIMIZE);
    // Makes the minimised window the foreground one, so the next call has nothing to activate and
    // still has to restore it.
    SetForegroundWindow(first.handle);
    EXPECT_TRUE(ForceForegroundWindow(first.Handle()));
    EXPECT_FALSE(IsIconic(first.handle));

    EXPECT_FALSE(ForceForegroundWindow(0));  // a CAD whose window was not found
}

}  // namespace
}  // namespace cad::com
