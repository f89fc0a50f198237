/*
 * Checks that options given to SchemaDb are stored and shown through the NLS dictionary views,
 * that Now and Today follow the stored zone rather than the process's, and that options
 * CheckSchemaOptions cannot take are refused.
 */
#include "embedded_erp/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/date_time.h"
#include "contract/testing/scoped_time_zone.h"
#include "embedded_erp/procedures_sql.h"
#include "embedded_erp/test_db.h"
#include "status/exceptions.h"

namespace qk::embedded_erp {
namespace {

using testing::One;

TEST(Settings, TheSchemaKeepsThemAndTheDictionaryShowsThem) {
  // Lower-case "char" also checks that CheckSchemaOptions upper-cases it.
  testing::SchemaDb db({"char", "<-03>3"});
  EXPECT_EQ(Setting(db.get(), kLengthSemantics), "CHAR");
  EXPECT_EQ(Setting(db.get(), kTimeZone), "<-03>3");
  EXPECT_EQ(One(db.get(), "SELECT VALUE FROM NLS_DATABASE_PARAMETERS "
                          "WHERE PARAMETER = 'NLS_LENGTH_SEMANTICS'"),
            "CHAR");
  EXPECT_EQ(One(db.get(), "SELECT VALUE FROM NLS_SESSION_PARAMETERS "
                          "WHERE PARAMETER = 'NLS_NUMERIC_CHARACTERS'"),
            ".,");
  // A count of 0 shows that no NLS_CHARACTERSET row is offered among the session parameters.
  EXPECT_EQ(One(db.get(), "SELECT COUNT(*) FROM NLS_SESSION_PARAMETERS "
                          "WHERE PARAMETER = 'NLS_CHARACTERSET'"),
            "0");
}

// The ERP's procedures stamp their dates by the database's clock.
TEST(Settings, ProceduresStampTheDatabasesTime) {
  // With the process on UTC, the stored zone alone accounts for the gap: 14 × 3600e3 ms, within a
  // 5 s tolerance.
  const qk::testing::ScopedTimeZone utc("UTC0");
  testing::SchemaDb db({"BYTE", "<+14>-14"});
  const auto stamped = parse_sql_datetime(erp_sql::Now(db.get()));
  ASSERT_TRUE(stamped);
  EXPECT_NEAR(static_cast<double>(stamped->ms - local_now().ms), 14 * 3600e3, 5e3);
  const auto today = parse_sql_datetime(erp_sql::Today(db.get()));
  // Today must be Now cut to the start of its day; a stamp 3,600,000 ms into a day loses those
  // 3,600,000 ms.
  EXPECT_EQ(today->ms, stamped->ms - stamped->ms % 86'400'000);
}

TEST(Settings, ValuesItCannotTakeAreRefused) {
  // "BYTES" is not a length semantics, and a zone name is not a POSIX TZ string; the streamed
  // values name the failing case.
  for (const SchemaOptions& bad : {SchemaOptions{"BYTES", ""}, SchemaOptions{"BYTE", "America/Sao_Paulo"}}) {
    SchemaOptions options = bad;
    EXPECT_THROW(CheckSchemaOptions(options), Exception) << bad.length_semantics << bad.time_zone;
  }
}

}  // namespace
}  // namespace qk::embedded_erp
