-- The database delivered with the program: billing history and the referral table.
-- Every column is text, as the program writes the values shown in its windows.

-- One row per doctor per billed date (the doctor subtotals of a billing run).
CREATE TABLE tblQLMDoctor (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldPractice TEXT,
    fldBillingDate TEXT,
    fldDoctor TEXT,
    fldTotalLines TEXT,
    fldDateIndex TEXT
);
CREATE INDEX idxQLMDoctorDoctor ON tblQLMDoctor (fldDoctor);

-- One row per transcriptionist per doctor per billed date.
CREATE TABLE tblQLMTrans (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldPractice TEXT,
    fldBillingDate TEXT,
    fldTrans TEXT,
    fldDoctor TEXT,
    fldTransLines TEXT,
    fldDateIndex TEXT
);
CREATE INDEX idxQLMTransTransDoctor ON tblQLMTrans (fldTrans, fldDoctor);

-- The billing runs whose history rows are stored (written in the same transaction as the rows).
CREATE TABLE tblQLMBillingRun (
    fldRunId TEXT PRIMARY KEY,
    fldPractice TEXT,
    fldBillingDates TEXT,
    fldRecorded TEXT
);

-- Referring doctors per patient and dictating doctor.
CREATE TABLE tblQLMDatabase (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    fldPTLastName TEXT,
    fldPTFirstName TEXT,
    fldPTSuffix TEXT,
    fldDrLastName TEXT,
    fldDrAddress TEXT,
    fldDrTitle TEXT,
    fldDateEntered TEXT,
    fldDoctorInt TEXT
);
-- Names are found without regard to case, so the indexes compare that way too: a patient's rows
-- of one dictating doctor, and all rows of one dictating doctor in the order windows show them.
CREATE INDEX idxQLMDatabasePatient ON tblQLMDatabase (fldPTLastName COLLATE NOCASE, fldDoctorInt COLLATE NOCASE);
CREATE INDEX idxQLMDatabaseDoctor ON tblQLMDatabase (fldDoctorInt COLLATE NOCASE, fldPTLastName COLLATE NOCASE,
                                                     fldPTFirstName COLLATE NOCASE, fldDrAddress COLLATE NOCASE);
