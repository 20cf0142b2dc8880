#include "records/EstimateSchema.h"

#include <QRegularExpression>

namespace {

// A statement of a step that PostgreSQL says otherwise than SQLite: the step's SQLite text,
// then the server's.
struct Variant {
    QString sqlite, postgres;
};

const QList<Variant> &PostgresVariants()
{
    static const QList<Variant> variants = {
        {QStringLiteral("UPDATE estimate SET uid = lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' ||"
                        " substr(hex(randomblob(2)), 2) || '-' || substr('89ab', 1 + (abs(random()) % 4), 1) ||"
                        " substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)))"),
         QStringLiteral("UPDATE estimate SET uid = gen_random_uuid()::text")},
    };
    return variants;
}

// The SQLite steps in PostgreSQL's words: SQLite's INTEGER holds 64 bits and its REAL is a
// double, PostgreSQL's are 32-bit integers and single precision; the rest is the same.
QList<QStringList> ForPostgres(const QList<QStringList> &steps)
{
    static const QRegularExpression integer(QStringLiteral("\\bINTEGER\\b"));
    static const QRegularExpression real(QStringLiteral("\\bREAL\\b"));
    QList<QStringList> out;
    for (const QStringList &step : steps) {
        QStringList statements;
        for (QString sql : step) {
            for (const Variant &v : PostgresVariants())
                if (sql == v.sqlite)
                    sql = v.postgres;
            sql.replace(integer, QStringLiteral("BIGINT"));
            sql.replace(real, QStringLiteral("DOUBLE PRECISION"));
            statements.append(sql);
        }
        out.append(statements);
    }
    return out;
}

} // namespace

const QList<QStringList> &EstimateSchemaSteps(SqlDialect dialect)
{
    static const QList<QStringList> steps = {
        // 1: the estimates and their rows. Distances in km, money in yen per unit, the job
        // site in metres (plane rectangular zone VI) and decimal degrees; saved_at is UTC in
        // ISO 8601. row_count lets a reader see that an estimate is whole.
        {
            QStringLiteral(
                "CREATE TABLE estimate ("
                " id INTEGER PRIMARY KEY,"
                " job_name TEXT NOT NULL,"
                " version INTEGER NOT NULL,"
                " saved_at TEXT NOT NULL,"
                " data_version TEXT NOT NULL,"
                " method INTEGER NOT NULL,"
                " district_index INTEGER NOT NULL, district TEXT NOT NULL,"
                " cost_item_index INTEGER NOT NULL, cost_item TEXT NOT NULL,"
                " haul_type_index INTEGER NOT NULL, haul_type TEXT NOT NULL,"
                " did INTEGER NOT NULL,"
                " debris_work_index INTEGER NOT NULL, debris_work TEXT NOT NULL,"
                " loading_index INTEGER NOT NULL, loading TEXT NOT NULL,"
                " refuse_type TEXT NOT NULL, dump_truck_brought INTEGER NOT NULL,"
                " load_class TEXT NOT NULL,"
                " sort_mode INTEGER NOT NULL,"
                " x REAL NOT NULL, y REAL NOT NULL, latitude REAL NOT NULL, longitude REAL NOT NULL,"
                " chosen_row INTEGER NOT NULL,"
                " row_count INTEGER NOT NULL,"
                " UNIQUE (job_name, version))"),
            QStringLiteral(
                "CREATE TABLE estimate_row ("
                " estimate_id INTEGER NOT NULL REFERENCES estimate (id) ON DELETE CASCADE,"
                " position INTEGER NOT NULL,"
                " name TEXT NOT NULL,"
                " straight_km REAL NOT NULL, haul_km REAL NOT NULL, confirmed_km REAL NOT NULL,"
                " direction TEXT NOT NULL,"
                " disposal_fee INTEGER NOT NULL, unit TEXT NOT NULL, source TEXT NOT NULL,"
                " manual_fee INTEGER NOT NULL, confirmed_fee INTEGER NOT NULL,"
                " haul_cost INTEGER NOT NULL, total INTEGER NOT NULL, rank INTEGER NOT NULL,"
                " change_distance TEXT NOT NULL,"
                " site_x REAL NOT NULL, site_y REAL NOT NULL,"
                " PRIMARY KEY (estimate_id, position))"),
            QStringLiteral("CREATE INDEX estimate_saved_at ON estimate (saved_at)"),
        },
        // 2: where each haul distance and fee came from (0 computed, 1 typed, 2 road
        // distance). The first layout did not say; a value given there was typed, since the
        // road distances were not yet kept apart.
        {
            QStringLiteral("ALTER TABLE estimate_row ADD COLUMN haul_source INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("ALTER TABLE estimate_row ADD COLUMN fee_source INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("UPDATE estimate_row SET haul_source = 1 WHERE haul_km <> 0"),
            QStringLiteral("UPDATE estimate_row SET fee_source = 1 WHERE manual_fee <> 0"),
        },
        // 3: the highest estimate id ever given, so that an id freed by a delete is never
        // given again (a printed or exported id always names the same job). Ids freed before
        // this step are not known any more; the highest one in use is the start.
        {
            QStringLiteral("CREATE TABLE estimate_id_used (last INTEGER NOT NULL)"),
            QStringLiteral("INSERT INTO estimate_id_used (last) SELECT COALESCE(MAX(id), 0) FROM estimate"),
        },
        // 4: each estimate's unique id, so that an estimate copied to another store (the
        // office's database) is never copied twice, and who saved it ("login@computer"; not
        // known for the estimates saved before). The estimates already saved get theirs now.
        {
            QStringLiteral("ALTER TABLE estimate ADD COLUMN uid TEXT"),
            PostgresVariants()[0].sqlite,
            QStringLiteral("CREATE UNIQUE INDEX estimate_uid ON estimate (uid)"),
            QStringLiteral("ALTER TABLE estimate ADD COLUMN saved_by TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("CREATE INDEX estimate_saved_by ON estimate (saved_by)"),
        },
    };
    static const QList<QStringList> postgres = ForPostgres(steps);
    return dialect == SqlDialect::Postgres ? postgres : steps;
}
