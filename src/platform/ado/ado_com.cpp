// ADO through plain COM automation (IDispatch by name), so that no type library has to be
// imported at build time: ADODB.Connection opens the database, an ADODB.Recordset with a
// forward-only, read-only cursor runs each statement, and its Fields give the values.

#ifdef _WIN32

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/ole_date.h"

namespace tebrio {
namespace {

// The first call only asks for the length, the second fills a buffer of that size. The byte count
// is passed explicitly, so no terminator is counted: the two bytes of "é" give a length of 1.
std::wstring to_wide(const std::string& text) {
    // MultiByteToWideChar fails on a length of zero, so without this an empty text would be
    // reported as invalid UTF-8.
    if (text.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        throw AdoError("a text for ADO is not valid UTF-8");
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), length);
    return wide;
}

// Takes an explicit length, so a zero character inside the text is kept and no terminator is
// needed. Unlike to_wide it throws no AdoError: a conversion that fails gives an empty text, which
// suits its use in building error messages.
std::string to_utf8(const wchar_t* text, UINT length) {
    if (text == nullptr || length == 0) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), narrow.data(), size,
                            nullptr, nullptr);
    }
    return narrow;
}

// SysStringLen gives 0 for a null BSTR, so null and empty both come out as an empty string.
std::string bstr_text(BSTR text) {
    return to_utf8(text, SysStringLen(text));
}

std::string hresult_text(HRESULT result) {
    // The longest text is "0x", eight digits and the terminator, 11 characters in all, so 16
    // cannot overflow.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

[[noreturn]] void fail(const std::string& what, HRESULT result) {
    throw AdoError(what + " (HRESULT " + hresult_text(result) + ")");
}

// Sole owner of one VARIANT: VariantClear frees the string or releases the object it holds.
// Copying is forbidden because two plain copies would both free the same thing.
class Variant {
  public:
    Variant() { VariantInit(&v_); }
    ~Variant() { VariantClear(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    static Variant text(const std::string& utf8) {
        Variant variant;
        // Converted before the type is set: if the text is not valid UTF-8 the exception leaves an
        // empty variant behind, with nothing to free.
        const std::wstring wide = to_wide(utf8);
        variant.v_.vt = VT_BSTR;
        // An empty text becomes an empty BSTR, not a null one, so null here means only that the
        // allocation failed.
        variant.v_.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        if (variant.v_.bstrVal == nullptr) {
            variant.v_.vt = VT_EMPTY;
            throw AdoError("out of memory for an ADO text");
        }
        return variant;
    }
    static Variant integer(LONG number) {
        Variant variant;
        variant.v_.vt = VT_I4;
        variant.v_.lVal = number;
        return variant;
    }
    // The object is shared, not handed over: the variant holds a reference of its own.
    static Variant object(IDispatch* dispatch) {
        Variant variant;
        variant.v_.vt = VT_DISPATCH;
        variant.v_.pdispVal = dispatch;
        // Matched by the Release that VariantClear makes. The pointer must not be null.
        dispatch->AddRef();
        return variant;
    }

    // The bits are taken over as they are, and the source is marked empty so that its destructor
    // does not free what now belongs here.
    Variant(Variant&& other) noexcept : v_(other.v_) { other.v_.vt = VT_EMPTY; }

    VARIANT* get() { return &v_; }
    const VARIANT* get() const { return &v_; }

  private:
    VARIANT v_;
};

// Owns one reference to a COM object. The constructor takes over the caller's reference without
// AddRef, so a pointer that is merely borrowed must not be passed to it; a default-made or
// moved-from one holds null.
class Dispatch {
  public:
    Dispatch() = default;
    explicit Dispatch(IDispatch* owned) : p_(owned) {}
    Dispatch(Dispatch&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Dispatch& operator=(Dispatch&& other) noexcept {
        // Moving an object onto itself would otherwise release it and leave null.
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
    ~Dispatch() { reset(); }

    IDispatch* get() const { return p_; }
    void reset() {
        if (p_ != nullptr) {
            p_->Release();
            p_ = nullptr;
        }
    }

  private:
    IDispatch* p_ = nullptr;
};

// Needs COM initialised on the calling thread, which ComProvider::open sees to before its first
// use.
Dispatch create_object(const wchar_t* prog_id) {
    CLSID class_id;
    HRESULT result = CLSIDFromProgID(prog_id, &class_id);
    if (FAILED(result)) {
        fail("ADO is not installed (" + to_utf8(prog_id, static_cast<UINT>(wcslen(prog_id))) +
                 " unknown)",
             result);
    }
    IDispatch* dispatch = nullptr;
    result = CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    // A null pointer is refused even when the call reports success, so the callers can use the
    // result without a test of their own.
    if (FAILED(result) || dispatch == nullptr) {
        fail("cannot create an ADO object", result);
    }
    return Dispatch(dispatch);
}

DISPID dispatch_id(IDispatch* object, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    const HRESULT result = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(result)) {
        fail("ADO has no member " + to_utf8(name, static_cast<UINT>(wcslen(name))), result);
    }
    return id;
}

// What the ADO error said, in the words of the provider when it gave any.
std::string exception_text(EXCEPINFO& info) {
    if (info.pfnDeferredFillIn != nullptr) {
        // A server may put off filling in the texts until they are asked for; they must be
        // complete before the description is read.
        info.pfnDeferredFillIn(&info);
    }
    // Copied before the strings are freed: the receiver of an EXCEPINFO owns its three BSTRs.
    std::string text = bstr_text(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return text;
}

// Calls one member by its id and returns what it answers, which stays empty for a method that
// gives nothing back. `name` serves only the error message, so a loop can look the id up once and
// pass it each time.
Variant invoke(IDispatch* object, DISPID id, const wchar_t* name, WORD flags,
               std::initializer_list<const Variant*> arguments = {}) {
    // IDispatch takes the arguments last to first; the copies are shallow, the callers'
    // variants keep owning what they hold.
    std::vector<VARIANTARG> reversed;
    reversed.reserve(arguments.size());
    for (auto it = arguments.end(); it != arguments.begin();) {
        --it;
        // For the five arguments of Recordset.Open the options end up at index 0 and the source at
        // index 4.
        reversed.push_back(*(*it)->get());
    }
    DISPPARAMS parameters{};
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    parameters.cArgs = static_cast<UINT>(reversed.size());
    Variant answer;
    // Zeroed, so that any text the server does not set stays null, which exception_text reads as
    // empty and can free without harm.
    EXCEPINFO exception{};
    UINT wrong_argument = 0;
    const HRESULT result = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                                          answer.get(), &exception, &wrong_argument);
    if (FAILED(result)) {
        const std::string member = to_utf8(name, static_cast<UINT>(wcslen(name)));
        // Only this result means that the EXCEPINFO was filled in; other failures have just their
        // HRESULT to tell.
        if (result == DISP_E_EXCEPTION) {
            const std::string said = exception_text(exception);
            fail("ADO " + member + ": " + (said.empty() ? "failed" : said), result);
        }
        fail("ADO " + member + " failed", result);
    }
    return answer;
}

// Looks the name up at every call; execute uses the other overload for what it repeats on each
// row.
Variant invoke(IDispatch* object, const wchar_t* name, WORD flags,
               std::initializer_list<const Variant*> arguments = {}) {
    return invoke(object, dispatch_id(object, name), name, flags, arguments);
}

Dispatch object_of(Variant&& variant) {
    VARIANT* v = variant.get();
    if (v->vt != VT_DISPATCH || v->pdispVal == nullptr) {
        throw AdoError("ADO gave no object where one was expected");
    }
    // The reference passes to the Dispatch, so the variant is marked empty first; its destructor
    // would otherwise release the object a second time.
    v->vt = VT_EMPTY;
    return Dispatch(std::exchange(v->pdispVal, nullptr));
}

// Converts rather than testing for VT_I4, so a count given in another integer type is accepted
// too. A null does not convert and throws.
LONG long_of(Variant& variant) {
    Variant converted;
    const HRESULT result = VariantChangeType(converted.get(), variant.get(), 0, VT_I4);
    if (FAILED(result)) {
        fail("ADO gave no number where one was expected", result);
    }
    return converted.get()->lVal;
}

bool bool_of(Variant& variant) {
    Variant converted;
    const HRESULT result = VariantChangeType(converted.get(), variant.get(), 0, VT_BOOL);
    if (FAILED(result)) {
        fail("ADO gave no truth value where one was expected", result);
    }
    // VARIANT_TRUE is -1, not 1, so the test is against false.
    return converted.get()->boolVal != VARIANT_FALSE;
}

// Texts and whole numbers keep their kinds; a date becomes the DD/MM/YYYY text the program
// reads dates as; other numbers take their text form, written the same in every locale.
Value value_of(Variant& variant) {
    VARIANT* v = variant.get();
    // Declared outside the `if` because `v` may point into it throughout the switch below.
    Variant direct;
    if ((v->vt & VT_BYREF) != 0) {
        // Follows the reference and makes a copy of its own, so the cases below meet only direct
        // values.
        const HRESULT result = VariantCopyInd(direct.get(), v);
        if (FAILED(result)) {
            fail("ADO gave a column value that cannot be read", result);
        }
        v = direct.get();
    }
    switch (v->vt) {
        case VT_EMPTY:
        case VT_NULL:
            return Value();
        case VT_BSTR:
            return Value(bstr_text(v->bstrVal));
        case VT_I1:
            return Value(static_cast<std::int64_t>(v->cVal));
        case VT_UI1:
            return Value(static_cast<std::int64_t>(v->bVal));
        case VT_I2:
            return Value(static_cast<std::int64_t>(v->iVal));
        case VT_UI2:
            return Value(static_cast<std::int64_t>(v->uiVal));
        case VT_I4:
            return Value(static_cast<std::int64_t>(v->lVal));
        case VT_UI4:
            // The 64-bit target keeps the upper half of the range positive: 4294967295 does not
            // turn into -1.
            return Value(static_cast<std::int64_t>(v->ulVal));
        case VT_INT:
            return Value(static_cast<std::int64_t>(v->intVal));
        case VT_UINT:
            return Value(static_cast<std::int64_t>(v->uintVal));
        case VT_I8:
            return Value(static_cast<std::int64_t>(v->llVal));
        case VT_BOOL:
            // True is stored as -1, the number COM itself uses for it, so code that compares with
            // 1 would miss it.
            return Value(static_cast<std::int64_t>(v->boolVal != VARIANT_FALSE ? -1 : 0));
        case VT_DATE: {
            const std::optional<std::string> text = ole_date_text(v->date);
            if (!text) {
                throw AdoError("ADO gave a date outside the years 100 to 9999");
            }
            return Value(*text);
        }
        default: {
            Variant text;
            // Takes floating-point, currency and decimal values among others. With the invariant
            // locale 1.5 is written "1.5" even where the user's settings ask for "1,5". A type
            // with no text form, such as an array, ends in the error below.
            const HRESULT result = VariantChangeTypeEx(text.get(), v, LOCALE_INVARIANT, 0, VT_BSTR);
            if (FAILED(result)) {
                fail("ADO gave a column value of type " + std::to_string(v->vt) +
                         " that cannot be read",
                     result);
            }
            return Value(bstr_text(text.get()->bstrVal));
        }
    }
}

// COM stays initialised on this thread while any ADO object lives.
class ComApartment {
  public:
    // COM counts its initialisations per thread. A thread already in this model also reports
    // success (S_FALSE) and still needs its own CoUninitialize, so the last owner of this object
    // must let it go on the thread that made it.
    ComApartment() {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (result == RPC_E_CHANGED_MODE) {
            // This call was not counted, so `initialised_` stays false and the destructor leaves
            // COM alone.
            return;  // initialised already, in the other model; usable as it is
        }
        if (FAILED(result)) {
            fail("cannot initialise COM", result);
        }
        initialised_ = true;
    }
    ~ComApartment() {
        if (initialised_) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool initialised_ = false;
};

// ADO's own constants for Recordset.Open.
constexpr LONG kOpenForwardOnly = 0;
constexpr LONG kLockReadOnly = 1;
constexpr LONG kCommandText = 1;

// A recordset that is open gets closed, also when reading it fails half way.
class OpenRecordset {
  public:
    explicit OpenRecordset(Dispatch recordset) : recordset_(std::move(recordset)) {}
    ~OpenRecordset() {
        if (recordset_.get() != nullptr) {
            try {
                close();
            } catch (const AdoError&) {
                // the statement has failed already; that failure is the one to tell
            }
        }
    }
    OpenRecordset(const OpenRecordset&) = delete;
    OpenRecordset& operator=(const OpenRecordset&) = delete;

    IDispatch* get() const { return recordset_.get(); }
    void close() {
        // Moved out before the call, so that if Close throws the destructor finds null and does
        // not try again, while the local object still releases the recordset.
        Dispatch recordset = std::move(recordset_);
        invoke(recordset.get(), L"Close", DISPATCH_METHOD);
    }

  private:
    Dispatch recordset_;
};

class ComConnection : public AdoConnection {
  public:
    ComConnection(std::shared_ptr<ComApartment> apartment, Dispatch connection)
        : apartment_(std::move(apartment)), connection_(std::move(connection)) {}
    // An exception leaving a destructor would end the program, so a failed Close is dropped here;
    // callers who want to hear of it call close() themselves.
    ~ComConnection() override {
        if (connection_.get() != nullptr) {
            try {
                close();
            } catch (const AdoError&) {
                // released all the same
            }
        }
    }

    // Opens a recordset on the shared connection, collects its column objects once, then walks the
    // rows, turning each cell into a Value. All rows are held in memory, and a failure on the way
    // throws and returns none of them.
    Rows execute(const std::string& sql) override {
        if (connection_.get() == nullptr) {
            throw AdoError("the ADO connection is closed");
        }
        Dispatch created = create_object(L"ADODB.Recordset");
        const Variant source = Variant::text(sql);
        // Passing the object makes the recordset run on this open connection; a connection string
        // would make ADO open another.
        const Variant active_connection = Variant::object(connection_.get());
        const Variant cursor_type = Variant::integer(kOpenForwardOnly);
        const Variant lock_type = Variant::integer(kLockReadOnly);
        const Variant options = Variant::integer(kCommandText);
        invoke(created.get(), L"Open", DISPATCH_METHOD,
               {&source, &active_connection, &cursor_type, &lock_type, &options});
        // Wrapped only after Open has succeeded, so Close is not called on a recordset that never
        // opened. The fields and columns declared later are released before it closes.
        OpenRecordset recordset(std::move(created));

        const Dispatch fields = object_of(invoke(recordset.get(), L"Fields", DISPATCH_PROPERTYGET));
        Variant count_variant = invoke(fields.get(), L"Count", DISPATCH_PROPERTYGET);
        const LONG count = long_of(count_variant);
        std::vector<Dispatch> columns;
        for (LONG i = 0; i < count; ++i) {
            const Variant index = Variant::integer(i);
            // A Field object shows the value of the current row, so those fetched here serve for
            // every row after MoveNext.
            columns.push_back(object_of(
                invoke(fields.get(), L"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {&index})));
        }
        // Looked up once here, because a lookup by name in the loop would add a call to each step
        // of each row.
        const DISPID end_of_file = dispatch_id(recordset.get(), L"EOF");
        const DISPID move_next = dispatch_id(recordset.get(), L"MoveNext");
        DISPID value = DISPID_UNKNOWN;

        Rows rows;
        for (;;) {
            // Tested before the first row is read: an empty result is at its end from the start
            // and gives no rows.
            Variant at_end = invoke(recordset.get(), end_of_file, L"EOF", DISPATCH_PROPERTYGET);
            if (bool_of(at_end)) {
                break;
            }
            Row row;
            row.reserve(columns.size());
            for (const Dispatch& column : columns) {
                if (value == DISPID_UNKNOWN) {
                    // Taken from the first column read and used for the others, which are all
                    // Field objects with the same members.
                    value = dispatch_id(column.get(), L"Value");
                }
                Variant cell = invoke(column.get(), value, L"Value", DISPATCH_PROPERTYGET);
                row.push_back(value_of(cell));
            }
            rows.push_back(std::move(row));
            invoke(recordset.get(), move_next, L"MoveNext", DISPATCH_METHOD);
        }
        // Closed explicitly on success so that a failure reaches the caller; the destructor would
        // swallow it.
        recordset.close();
        return rows;
    }

    // May be called again without effect. The connection is given up before Close is invoked, so
    // even when that throws it is released, and a later execute reports it as closed.
    void close() override {
        if (connection_.get() == nullptr) {
            return;
        }
        Dispatch connection = std::move(connection_);
        invoke(connection.get(), L"Close", DISPATCH_METHOD);
    }

  private:
    std::shared_ptr<ComApartment> apartment_;  // outlives connection_: declared first
    Dispatch connection_;
};

class ComProvider : public AdoProvider {
  public:
    std::unique_ptr<AdoConnection> open(const std::string& connection_string) override {
        // COM is initialised at the first open, on the calling thread, and shared with every
        // connection made, so it outlasts the provider while one of them lives. If it fails, the
        // pointer stays empty and the next open tries again.
        if (!apartment_) {
            apartment_ = std::make_shared<ComApartment>();
        }
        Dispatch connection = create_object(L"ADODB.Connection");
        const Variant text = Variant::text(connection_string);
        invoke(connection.get(), L"Open", DISPATCH_METHOD, {&text});
        return std::make_unique<ComConnection>(apartment_, std::move(connection));
    }

  private:
    std::shared_ptr<ComApartment> apartment_;
};

}  // namespace

// Touches no COM yet: a missing ADO shows only when open is called.
std::unique_ptr<AdoProvider> make_platform_ado_provider() {
    return std::make_unique<ComProvider>();
}

}  // namespace tebrio

#endif
