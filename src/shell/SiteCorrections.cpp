/*
 * Reads one site's per-practice and per-doctor corrections from the "Settings" section of the
 * settings store, answers whether a given practice or doctor is affected, and writes them back.
 * Each query compares a configured name with the one asked about, ignoring case, so load must have
 * filled the fields first; a default-constructed value matches nobody.
 */
#include "SiteCorrections.h"

#include "SettingsStore.h"
#include "Values.h"

namespace {

const QString kPruningPractice = QStringLiteral("AddressPruningPractice");
const QString kPruningZip = QStringLiteral("AddressPruningZip");
const QString kPrunedSurnames = QStringLiteral("AddressPruningSurnames");
const QString kDatePlaceholderPractice = QStringLiteral("DatePlaceholderPractice");
const QString kSpacingPractices = QStringLiteral("SpacingPractices");
const QString kCoverLetterRuleDoctor = QStringLiteral("CoverLetterRuleDoctor");
const QString kOwnFormLetterDoctor = QStringLiteral("OwnFormLetterDoctor");

// An empty configured value never matches, not even an empty practice, so a setting left blank
// singles out no one; "smith" matches "Smith".
bool samePractice(const QString &configured, const QString &practice)
{
    return !configured.isEmpty() && configured.compare(practice, Qt::CaseInsensitive) == 0;
}

} // namespace

bool SiteCorrections::prunesAddresses(const QString &practice) const
{
    // Pruning needs all three settings: a matching practice with no zip or with an empty surname
    // list gives false.
    return samePractice(addressPruningPractice, practice) && !addressPruningZip.isEmpty() && !prunedSurnames.isEmpty();
}

bool SiteCorrections::removesDatePlaceholder(const QString &practice) const
{
    return samePractice(datePlaceholderPractice, practice);
}

bool SiteCorrections::addsSpacing(const QString &practice) const
{
    // Any entry of the list may match; an empty list gives false.
    for (const QString &p : spacingPractices)
        if (samePractice(p, practice))
            return true;
    return false;
}

bool SiteCorrections::hasCoverLetterRule(const QString &doctor) const
{
    return samePractice(coverLetterRuleDoctor, doctor);
}

bool SiteCorrections::hasOwnFormLetters(const QString &doctor) const
{
    return samePractice(ownFormLetterDoctor, doctor);
}

SiteCorrections SiteCorrections::load(const SettingsStore &store)
{
    SiteCorrections c;
    // Single names are trimmed, so " ABC " in the store still matches "abc".
    c.addressPruningPractice = store.get(Values::kSettings, kPruningPractice).trimmed();
    c.addressPruningZip = store.get(Values::kSettings, kPruningZip).trimmed();
    // A missing list reads as "None", which readNameList turns into an empty list.
    c.prunedSurnames = Values::readNameList(store.get(Values::kSettings, kPrunedSurnames, QStringLiteral("None")));
    c.datePlaceholderPractice = store.get(Values::kSettings, kDatePlaceholderPractice).trimmed();
    c.spacingPractices = Values::readNameList(store.get(Values::kSettings, kSpacingPractices, QStringLiteral("None")));
    c.coverLetterRuleDoctor = store.get(Values::kSettings, kCoverLetterRuleDoctor).trimmed();
    c.ownFormLetterDoctor = store.get(Values::kSettings, kOwnFormLetterDoctor).trimmed();
    return c;
}

bool SiteCorrections::save(SettingsStore &store) const
{
    SettingsStore::Batch batch(store);
    // Each save runs before ok is tested, so every key is written even after one fails, and ok
    // stays false once any save has failed. Lists go through writeNameList, so an empty list is
    // stored as "None" and loads back empty.
    bool ok = store.save(Values::kSettings, kPruningPractice, addressPruningPractice);
    ok = store.save(Values::kSettings, kPruningZip, addressPruningZip) && ok;
    ok = store.save(Values::kSettings, kPrunedSurnames, Values::writeNameList(prunedSurnames)) && ok;
    ok = store.save(Values::kSettings, kDatePlaceholderPractice, datePlaceholderPractice) && ok;
    ok = store.save(Values::kSettings, kSpacingPractices, Values::writeNameList(spacingPractices)) && ok;
    ok = store.save(Values::kSettings, kCoverLetterRuleDoctor, coverLetterRuleDoctor) && ok;
    ok = store.save(Values::kSettings, kOwnFormLetterDoctor, ownFormLetterDoctor) && ok;
    return ok;
}
