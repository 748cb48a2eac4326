#include "postgres/pg_connection.h"

#include <gtest/gtest.h>

#include <string>

#include "postgres/postgres_database.h"
#include "testing/pg_server.h"

namespace ridirodev::postgres {
namespace {

using testing::ScratchDatabase;
using testing::TestServer;

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const AutomationError& e) {
    return std::to_string(e.Number()) + " " + e.Source() + ": " + e.Description();
  }
  return "no error";
}

TEST(PgAddressTest, ServerAddressesAndWhatPeopleSee) {
  for (const char* server : {"postgresql://u@h/db", "POSTGRES://h", "host=/tmp/x dbname=d", " dbname = d "}) {
    EXPECT_TRUE(IsServerAddress(server)) << server;
  }
  for (const char* file : {"", "dict.db", ":memory:", "/home/a=b/dict.db", "sslmode=require"}) {
    EXPECT_FALSE(IsServerAddress(file)) << file;
  }
  EXPECT_EQ(DisplayAddress("postgresql://ann:s3cret@db.example:5433/dict?sslmode=require"),
            "host=db.example port=5433 dbname=dict user=ann");
  EXPECT_EQ(DisplayAddress("host=/tmp/s user=ann password='s3 cret' dbname=dict"),
            "host=/tmp/s dbname=dict user=ann");
  // Texts that quote an address lose its password, however it was written.
  const std::pair<const char*, const char*> texts[] = {
      {"bad URI \"postgresql://ann:s3cret@h:x/d\"", "bad URI \"postgresql://ann:***@h:x/d\""},
      {"postgres://ann:s3cret@h/d?password=other&x=1", "postgres://ann:***@h/d?password=***&x=1"},
      {"host=h password = 's3 \\' cret' user=ann", "host=h password = *** user=ann"},
      {"no URI user@h here: postgresql://h/d", "no URI user@h here: postgresql://h/d"},
  };
  for (const auto& [text, redacted] : texts) EXPECT_EQ(Redacted(text), redacted) << text;
  EXPECT_EQ(Redacted("server said: s3cret is wrong", "s3cret"), "server said: *** is wrong");
}

// Each way a connection fails says what is wrong, and never quotes the password.
TEST(PgConnectionTest, FailuresSayWhatIsWrongWithoutThePassword) {
  RIDIRODEV_NEEDS_PG_SERVER();
  ScratchDatabase empty;
  ScratchDatabase newer;
  newer.Run(
      "CREATE TABLE ridirodev_meta (Name VARCHAR(64) PRIMARY KEY, Value VARCHAR(255));"
      "INSERT INTO ridirodev_meta VALUES ('schema_version', '99')");
  const std::string server = TestServer();
  const std::string secret = " password=s3cret";
  const struct {
    std::string address;
    std::string expected;
  } cases[] = {
      {"host=/tmp/ridirodev-no-such-server dbname=x" + secret,
       "No server answers at host=/tmp/ridirodev-no-such-server"},
      {server + " user=nobody_here" + secret, "refused user \"nobody_here\""},
      {server + " dbname=no_such_db" + secret, "has no database \"no_such_db\""},
      {"postgresql://ann:s3cret@[bad", "The server address cannot be read"},
      {empty.Address() + secret, "holds no dictionary (create one with 'ridirodev init --db ...')"},
      {newer.Address() + secret, "has schema version 99, newer than version 2 that this tool knows"},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf([&] { PostgresDatabase(c.address, {.schemaVersion = 2}); });
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
  }
  // Without a schema version to check, an empty database is fine: init is about to fill it.
  PostgresDatabase fresh(empty.Address() + secret);
  EXPECT_EQ(fresh.Connection()->Database(), empty.Name());
  EXPECT_EQ(fresh.Connection()->Address().find("s3cret"), std::string::npos);
  EXPECT_GE(fresh.Connection()->ServerVersion(), 150000);
  // A transaction begun around the object is refused, not committed at the end of the object's own.
  fresh.RunScript("BEGIN");
  EXPECT_NE(ErrorOf([&] { fresh.BeginTransaction(); }).find("begun outside the database object"), std::string::npos);
}

}  // namespace
}  // namespace ridirodev::postgres
