#pragma once

#include <QList>
#include <QString>

#include <array>

// Patient and referring-doctor data read from a note or letter: one row per note, and one more
// for each further copy-to address of it. Continued-page heads, cover letters, labels, the
// dictation summary and the referral table all read these rows.
struct ExtractedData
{
    enum Field {
        FirstName = 0,
        LastName = 1,
        NameSuffix = 2,
        Date = 3,
        ReferringTitle = 4,
        ReferringSalutation = 5,
        Address = 6,
        AddressLines = 7,
        AppointmentDescription = 8,
        DateOfBirth = 9,
        DoctorName = 10,
        PatientNumber = 11,
        SocialSecurityNumber = 12,
        Custom1 = 13, // to Custom1 + 4
    };
    static constexpr int kFieldCount = 18;
    using Row = std::array<QString, kFieldCount>;

    QList<Row> rows;
};
