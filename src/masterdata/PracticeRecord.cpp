/*
 * Reads and writes a practice record and its billing settings as keys in a named section of
 * SettingsStore, one key per field. load falls back to defaults for absent keys, and save writes
 * every field, empty ones included, within one SettingsStore::Batch. names and nameUsable read the
 * master lists kept in the kSettings section.
 */
#include "PracticeRecord.h"

#include "Places.h"
#include "SettingsStore.h"
#include "Values.h"

namespace {

// numbered("Contact", 2) gives "Contact2".
QString numbered(const char *base, int n) { return QLatin1String(base) + QString::number(n); }

// These flags are stored as yes/no text; an absent key yields yesNo(byDefault), which isTrue reads
// back as byDefault.
bool trueFalse(const SettingsStore &store, const QString &section, const char *key, bool byDefault)
{
    return Values::isTrue(store.get(section, QLatin1String(key), Values::yesNo(byDefault)));
}

// These flags use the check encoding with a default of 0, so an absent key reads as unchecked.
// Each key must be read with the helper that matches the encoding save writes for it.
bool check(const SettingsStore &store, const QString &section, const char *key)
{
    return Values::isChecked(store.get(section, QLatin1String(key), 0));
}

} // namespace

PracticeRecord PracticeRecord::load(const SettingsStore &store, const QString &section)
{
    PracticeRecord r;
    r.section = section;
    auto get = [&](const char *key) { return store.get(section, QLatin1String(key)); };
    // Active defaults to 1, so a practice without the key counts as active, the same default
    // names() uses.
    r.active = Values::isChecked(store.get(section, QStringLiteral("Active"), 1));
    r.displayName = get("DisplayName");
    r.startDate = get("StartDate");
    r.terminationDate = get("TerminationDate");
    r.fullName = get("FullName");
    r.address = get("Address");
    r.mainAreaCode = get("MainAreaCode");
    r.mainLine = get("MainLine");
    r.faxAreaCode = get("FaxAreaCode");
    r.faxLine = get("FaxLine");
    r.altAreaCode = get("AltAreaCode");
    r.altLine = get("AltLine");
    // Indexes 0 to 3 map to the keys Contact1 to Contact4 and Comments1 to Comments4.
    for (int i = 0; i < 4; ++i) {
        r.contacts[i] = store.get(section, numbered("Contact", i + 1));
        r.comments[i] = store.get(section, numbered("Comments", i + 1));
    }
    r.taTime = get("TATime");
    return r;
}

void PracticeRecord::save(SettingsStore &store) const
{
    // Every write below happens while this Batch is alive.
    SettingsStore::Batch batch(store);
    auto put = [&](const char *key, const QString &value) { store.save(section, QLatin1String(key), value); };
    put("Active", Values::checkValue(active));
    put("DisplayName", displayName);
    put("StartDate", startDate);
    put("TerminationDate", terminationDate);
    put("FullName", fullName);
    put("Address", address);
    put("MainAreaCode", mainAreaCode);
    put("MainLine", mainLine);
    put("FaxAreaCode", faxAreaCode);
    put("FaxLine", faxLine);
    put("AltAreaCode", altAreaCode);
    put("AltLine", altLine);
    for (int i = 0; i < 4; ++i) {
        store.save(section, numbered("Contact", i + 1), contacts[i]);
        store.save(section, numbered("Comments", i + 1), comments[i]);
    }
    put("TATime", taTime);
}

QStringList PracticeRecord::names(const SettingsStore &store, bool activeOnly)
{
    QStringList names;
    for (const QString &name :
         Values::readNameList(store.get(Values::kSettings, Values::kPracticeList, QStringLiteral("None"))))
        if (!activeOnly || Values::isChecked(store.get(name, QStringLiteral("Active"), 1)))
            names.append(name);
    return names;
}

bool PracticeRecord::nameUsable(const SettingsStore &store, const QString &name)
{
    // Practice names are used as section names, so the settings section's own name is refused,
    // compared without case.
    if (name.contains(QLatin1Char(',')) || name.compare(Values::kSettings, Qt::CaseInsensitive) == 0)
        return false;
    const QStringList trans =
        Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None")));
    // A name equal to any transcriptionist name, compared without case, is refused.
    return !trans.contains(name, Qt::CaseInsensitive);
}

void PracticeRecord::remove(SettingsStore &store, const QString &section)
{
    // The whole section is deleted, so every key in it goes, not only PracticeRecord's fields.
    store.deleteSection(section);
}

BillingInfo BillingInfo::load(const SettingsStore &store, const QString &section)
{
    BillingInfo b;
    b.section = section;
    auto get = [&](const char *key) { return store.get(section, QLatin1String(key)); };
    b.billingAddress = get("BillingAddress");
    // An empty billing address falls back to the section's Address. After a save that value is
    // written under BillingAddress, so the fallback no longer applies.
    if (b.billingAddress.isEmpty())
        b.billingAddress = get("Address");
    b.billingContact = get("BillingContact");
    b.billingComments = get("BillingComments");
    b.billingRate = get("BillingRate");
    b.billingUnits = get("BillingUnits");
    b.billingFrequency = Values::toInt(get("BillingFrequency"));
    b.actualLines = trueFalse(store, section, "ActualLines", false);
    b.characterLines = trueFalse(store, section, "CharacterLines", false);
    b.charactersPerLine = get("CharactersPerLine");
    b.withSpaces = trueFalse(store, section, "WithSpaces", false);
    b.withoutSpaces = trueFalse(store, section, "WithoutSpaces", false);
    b.includeBillingUnits = check(store, section, "IncludeBillingUnits");
    b.expandFont = check(store, section, "ExpandFont");
    b.removeBlankLines = check(store, section, "RemoveBlankLines");
    b.salesTax = check(store, section, "SalesTax");
    b.taxRate = get("TaxRate");
    b.itemizedSummary = check(store, section, "ItemizedSummary");
    b.finalSummary = check(store, section, "FinalSummary");
    // Absent sort keys give SortDateDoctor true and SortDoctorDate false.
    b.sortDateDoctor = trueFalse(store, section, "SortDateDoctor", true);
    b.sortDoctorDate = trueFalse(store, section, "SortDoctorDate", false);
    b.invoiceItemDesc = get("InvoiceItemDesc");
    b.billingTerms = get("BillingTerms");
    b.messageCheck = check(store, section, "MessageCheck");
    b.message = get("Message");
    // An absent PracticeFolder falls back to the program folder.
    b.practiceFolder = store.get(section, QStringLiteral("PracticeFolder"), Places::programFolder());
    b.industryUnits = get("IndustryUnits");
    return b;
}

void BillingInfo::save(SettingsStore &store) const
{
    SettingsStore::Batch batch(store);
    auto put = [&](const char *key, const QString &value) { store.save(section, QLatin1String(key), value); };
    put("BillingAddress", billingAddress);
    put("BillingContact", billingContact);
    put("BillingComments", billingComments);
    put("BillingRate", billingRate);
    put("BillingUnits", billingUnits);
    // The frequency is written as decimal text, which load reads back with Values::toInt.
    put("BillingFrequency", QString::number(billingFrequency));
    put("ActualLines", Values::yesNo(actualLines));
    put("CharacterLines", Values::yesNo(characterLines));
    put("CharactersPerLine", charactersPerLine);
    put("WithSpaces", Values::yesNo(withSpaces));
    put("WithoutSpaces", Values::yesNo(withoutSpaces));
    put("IncludeBillingUnits", Values::checkValue(includeBillingUnits));
    put("ExpandFont", Values::checkValue(expandFont));
    put("RemoveBlankLines", Values::checkValue(removeBlankLines));
    put("SalesTax", Values::checkValue(salesTax));
    put("TaxRate", taxRate);
    put("ItemizedSummary", Values::checkValue(itemizedSummary));
    put("FinalSummary", Values::checkValue(finalSummary));
    put("SortDateDoctor", Values::yesNo(sortDateDoctor));
    put("SortDoctorDate", Values::yesNo(sortDoctorDate));
    put("InvoiceItemDesc", invoiceItemDesc);
    put("BillingTerms", billingTerms);
    put("MessageCheck", Values::checkValue(messageCheck));
    put("Message", message);
    put("PracticeFolder", practiceFolder);
    put("IndustryUnits", industryUnits);
}
