#include "postgres/pg_connection.h"

#include <libpq-fe.h>

#include <cctype>
#include <string>
#include <utility>

#include "ridirodev/core/text.h"

namespace ridirodev::postgres {
namespace {

constexpr const char* kConnectionKeys[] = {"host", "hostaddr", "port", "dbname", "user", "service"};

struct OptionsDeleter {
  void operator()(PQconninfoOption* o) const noexcept { PQconninfoFree(o); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsDeleter>;

Options Parse(std::string_view conninfo, std::string* error = nullptr) {
  char* message = nullptr;
  Options options(PQconninfoParse(std::string(conninfo).c_str(), &message));
  if (message) {
    if (error) *error = message;
    PQfreemem(message);
  }
  return options;
}

std::string OptionValue(const PQconninfoOption* options, std::string_view key) {
  for (const PQconninfoOption* o = options; o && o->keyword; ++o) {
    if (key == o->keyword && o->val) return o->val;
  }
  return "";
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// libpq's message without its trailing line break, on one line.
std::string OneLine(std::string_view message) {
  std::string out(TrimBlanks(message));
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

[[noreturn]] void FailToConnect(const std::string& address, const std::string& user, std::string detail,
                                std::string_view password) {
  detail = Redacted(OneLine(detail), password);
  const auto has = [&](std::string_view part) { return detail.find(part) != std::string::npos; };
  std::string why;
  if (has("does not exist") && has("database \"")) {
    const size_t open = detail.find("database \"") + 10;
    const std::string name = detail.substr(open, detail.find('"', open) - open);
    why = "The server at " + address + " has no database \"" + name +
          "\"; create it (createdb), then 'ridirodev init --db' it";
  } else if (has("authentication failed") || has("password") || has("pg_hba.conf") ||
             (has("role \"") && has("does not exist"))) {
    why = "The server at " + address + " refused user \"" + user + "\"";
  } else if (has("Connection refused") || has("No such file or directory") ||
             has("could not translate host") || has("timeout expired") || has("Network is unreachable") ||
             has("No route to host")) {
    why = "No server answers at " + address;
  } else {
    why = "Cannot connect to " + address;
  }
  throw AutomationError(kDatabaseError, std::string(kSource), why + ": " + detail);
}

}  // namespace

bool IsServerAddress(std::string_view db) {
  const std::string_view text = TrimBlanks(db);
  if (StartsWithNoCase(text, "postgresql://") || StartsWithNoCase(text, "postgres://")) return true;
  if (text.find('=') == std::string_view::npos) return false;
  Options options = Parse(text);
  if (!options) return false;
  for (const char* key : kConnectionKeys) {
    if (!OptionValue(options.get(), key).empty()) return true;
  }
  return false;
}

std::string DisplayAddress(std::string_view conninfo) {
  Options options = Parse(conninfo);
  if (!options) return Redacted(conninfo);
  std::string out;
  for (const char* key : kConnectionKeys) {
    const std::string value = OptionValue(options.get(), key);
    if (value.empty()) continue;
    if (!out.empty()) out += ' ';
    out += std::string(key) + "=" + value;
  }
  return out.empty() ? std::string("the default server") : out;
}

std::string Redacted(std::string_view text, std::string_view password) {
  std::string out(text);
  // postgresql://user:secret@host -> postgresql://user:***@host
  for (size_t scheme = out.find("://"); scheme != std::string::npos; scheme = out.find("://", scheme + 3)) {
    const size_t start = scheme + 3;
    const size_t at = out.find('@', start);
    const size_t end = out.find_first_of("/? \"'", start);
    if (at == std::string::npos || (end != std::string::npos && end < at)) continue;
    const size_t colon = out.find(':', start);
    if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
  }
  // password=secret, password = 'sec ret', ?password=secret&...
  for (size_t key = 0; (key = out.find("password", key)) != std::string::npos; key += 8) {
    size_t i = key + 8;
    while (i < out.size() && out[i] == ' ') ++i;
    if (i >= out.size() || out[i] != '=') continue;
    ++i;
    while (i < out.size() && out[i] == ' ') ++i;
    size_t end = i;
    if (end < out.size() && out[end] == '\'') {
      for (++end; end < out.size() && out[end] != '\''; ++end) {
        if (out[end] == '\\') ++end;
      }
      if (end < out.size()) ++end;
    } else {
      while (end < out.size() && out[end] != ' ' && out[end] != '&' && out[end] != '"') ++end;
    }
    out.replace(i, end - i, "***");
  }
  if (password.size() >= 1) {
    for (size_t at = out.find(password); at != std::string::npos; at = out.find(password, at + 3)) {
      out.replace(at, password.size(), "***");
    }
  }
  return out;
}

void PgResultDeleter::operator()(pg_result* r) const noexcept { PQclear(r); }

PgConnection::PgConnection(std::string_view conninfo) {
  std::string parseError;
  Options options = Parse(conninfo, &parseError);
  if (!options) {
    throw AutomationError(ErrorNumber::kInvalidArgument, std::string(kSource),
                          "The server address cannot be read: " + Redacted(OneLine(parseError)));
  }
  password_ = OptionValue(options.get(), "password");
  address_ = DisplayAddress(conninfo);
  // The text is expanded as given; a server that does not answer is given up on after a while
  // rather than hanging the tool, unless the text says how long to wait.
  std::vector<const char*> keys{"dbname", "fallback_application_name"};
  const std::string text(conninfo);
  std::vector<const char*> values{text.c_str(), "ridirodev"};
  if (OptionValue(options.get(), "connect_timeout").empty()) {
    keys.push_back("connect_timeout");
    values.push_back("10");
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    const std::string detail = conn_ ? PQerrorMessage(conn_) : "out of memory";
    std::string user = conn_ && PQuser(conn_) ? PQuser(conn_) : OptionValue(options.get(), "user");
    PQfinish(conn_);
    conn_ = nullptr;
    FailToConnect(address_, user, detail, password_);
  }
  PQsetClientEncoding(conn_, "UTF8");
  // The server's notices ("... does not exist, skipping") are not the user's business.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // Dates come back as 'YYYY-MM-DD HH:MM:SS', the form the file database stores them in.
  RunScript("SET datestyle TO ISO, YMD; SET intervalstyle TO postgres");
}

PgConnection::~PgConnection() { PQfinish(conn_); }

std::string PgConnection::Database() const { return PQdb(conn_) ? PQdb(conn_) : ""; }
std::string PgConnection::User() const { return PQuser(conn_) ? PQuser(conn_) : ""; }
int32_t PgConnection::ServerVersion() const { return PQserverVersion(conn_); }

std::string PgConnection::ErrorText() const {
  std::string text = OneLine(PQerrorMessage(conn_));
  if (StartsWithNoCase(text, "ERROR:")) text = std::string(TrimBlanks(std::string_view(text).substr(6)));
  if (PQstatus(conn_) == CONNECTION_BAD) text = "the connection to " + address_ + " was lost: " + text;
  return Redacted(text, password_);
}

void PgConnection::Fail(std::string_view what, std::string_view statement, std::string_view asRun) const {
  std::string why = std::string(what) + ": " + ErrorText() + "\nStatement: " + std::string(statement);
  if (!asRun.empty() && asRun != statement) why += "\nAs run: " + std::string(asRun);
  throw AutomationError(kDatabaseError, std::string(kSource), why);
}

PgResult PgConnection::Run(std::string_view sql, const std::vector<std::optional<std::string>>& params,
                           std::string_view original) const {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  const std::string text(sql);
  // The extended protocol runs exactly one statement, so a second one is refused, not run unseen.
  PgResult result(PQexecParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0));
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    Fail("The statement could not be run", original.empty() ? sql : original, original.empty() ? "" : sql);
  }
  return result;
}

void PgConnection::RunScript(std::string_view sql) const {
  PgResult result(PQexec(conn_, std::string(sql).c_str()));
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
    Fail("The statement failed", sql);
  }
}

void PgConnection::CopyIn(std::string_view target, std::string_view rows) const {
  const std::string sql = "COPY " + std::string(target) + " FROM STDIN";
  PgResult start(PQexec(conn_, sql.c_str()));
  if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN) Fail("The rows could not be copied", sql);
  // Pieces of a size libpq sends without growing its buffer much.
  constexpr size_t kPiece = 1 << 20;
  bool sent = true;
  for (size_t at = 0; sent && at < rows.size(); at += kPiece) {
    const std::string_view piece = rows.substr(at, kPiece);
    sent = PQputCopyData(conn_, piece.data(), static_cast<int>(piece.size())) == 1;
  }
  // On a failed send the copy is ended with an error, so that nothing of it is kept.
  const bool ended = PQputCopyEnd(conn_, sent ? nullptr : "the rows could not be sent") == 1;
  bool failed = !sent || !ended;
  while (PgResult result{PQgetResult(conn_)}) {
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) failed = true;
  }
  if (failed) Fail("The rows could not be copied", sql);
}

}  // namespace ridirodev::postgres
