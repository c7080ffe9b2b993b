#!/usr/bin/env python3
"""Writes the committed seed corpora of fuzz/corpus/ and the JSON key dictionary fuzz/json.dict from
the peers' sample data and the record declarations. Run again after either changes."""
import hashlib
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def put(target, text):
    data = text.encode("utf-8") if isinstance(text, str) else text
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + hashlib.sha1(data).hexdigest()[:16]), "wb") as f:
        f.write(data)


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


sample = json.load(open(os.path.join(ROOT, "tests", "peers", "sample-data.json"), encoding="utf-8"))
hub = sample["hubs"][0]
project = hub["Projects"][0]
issues = project["Issues"]

put("record_issue", compact({k: v for k, v in issues[0].items() if k not in ("Comments", "History")}))
put("record_issue", compact(issues[:2]))
put("record_issue", '{"Id":7,"Title":"T","CreationDate":"2024-03-05T14:07:09Z","Viewpoints":[{"Id":1,'
    '"PerspectiveCamera":{"CameraViewPoint":{"X":1.5,"Y":2,"Z":-3e2}},"Pinpoint":{"X":0,"Y":0,"Z":0}}]}')
summary = {k: v for k, v in project.items() if k != "Issues"}
put("record_project", compact(summary))
# Marker tags: the first byte picks the user data's version and sign (0: a tag's), then the bytes.
put("marker_tag", "\x00" + '{"issue":7,"viewpoint":11,"sphere":"6C8F0B5E-3C6A-4F0E-9C1B-2B7D3E5A9F10"}')
put("marker_tag", "\x00" + '{"issue":7,"viewpoint":4294967301}')
put("marker_tag", "\x0f" + '{"issue":1}')
put("record_project", compact(project.get("ProjectSettings", {})))
put("record_project", compact([{"Id": project["Id"], "Name": project["Name"]}]))
# Hubs, a hub's projects and users, and the paging header, as the service renders them.
users = {user["Id"]: user for user in sample["users"]}
image = {"Id": "hub-nordbau", "Name": "nordbau.png", "Size": 68, "Date": "2023-11-29T08:00:00Z",
         "ThumbnailUrl": "https://127.0.0.1/images/hub-nordbau?thumbnail=1"}
put("record_hubs", compact([{"Id": h["Id"], "Name": h["Name"], "CreationDate": h["CreationDate"],
                             "Author": users.get(h["AuthorId"]), "Image": image} for h in sample["hubs"]]))
put("record_hubs", '[{"Id":"x","Author":null,"Image":null},{},null,7]')
put("record_short_projects", compact([{"Id": p["Id"], "Name": p["Name"], "CreationDate": p["CreationDate"],
                                       "Author": users.get(p["AuthorId"]), "Image": None} for p in hub["Projects"]]))
put("record_hub_users", compact([dict({k: v for k, v in m.items() if k != "UserId"}, User=users.get(m["UserId"]))
                                 for m in hub["Members"]]))
put("record_hub_users", '[{"User":{"Id":2147483648},"IsActivated":"yes"},{"User":[]}]')
put("paging_header", '{"TotalCount":61,"TotalProjectIssues":64,"TotalPages":3,"PrevLink":null,'
    '"NextLink":"https://127.0.0.1/v3/hubs/4f1c/projects/101/Issues?startRecord=26&returnCount=25"}')
put("paging_header", '{"TotalCount":-1,"TotalPages":1e300,"PrevLink":5}')
put("page_project_request", '{"Hub":"4F1C2B7E-9A35-4D8E-B6A1-2C7E5F903D18","ProjectId":101}')
put("page_project_request", '{"Hub":"","ProjectId":"101"}')
for issue in issues[:3]:
    for comment in issue.get("Comments", [])[:2]:
        put("record_comment", compact(comment))
    if issue.get("History"):
        put("record_history", compact(issue["History"][0]))
        put("record_history", compact({"ChangeSets": issue["History"][:2]}))
put("record_comment", '{"Id":1,"Comment":"caf\\u00e9 \\ud83d\\ude00","CreationDate":"2024-01-01T00:00:00.5+02:00"}')

put("page_publish_request", '{"TranslatorId":"General Export","IfcId":"4519B9F4-FFB4-4AAD-995B-08097DB48DEF",'
    '"ModelName":"Riverside.ifc","RevisionId":4101,"Disciplines":[1101,1102],'
    '"Pdfs":["0B6A1F4E-2C1D-4E55-9A77-3D2B8C1E5F60"]}')
put("page_publish_request", '{"ModelName":"A.B.ifc","RevisionId":-1,"Pdfs":[]}')
put("page_issue_list_query", '{"Hub":"4f1c","ProjectId":101,"Sort":"Number desc","Page":2,'
    '"Filters_Term":"wall","Filters_StatusIds":[1,2],"Filters_CreationDateStart":"2024-01-01T00:00:00Z"}')
put("page_issue_list_query", '{"Issues":[{"Id":1,"Title":"a"}],"CurrentPage":1,"TotalPageCount":3,'
    '"RequestedPageSize":25,"ReturnedIssues":1}')
put("page_issue_forms", '{"Title":"New","Description":"d","Group":"g","AssignedToUserId":2,'
    '"DueDate":"2024-05-01T12:00:00Z","Disciplines":[1],"Confidentiality":[3],'
    '"NotifyList":{"UserIds":[1],"TeamIds":[]},"CustomAttributes":[{"Id":4,"Value":"x"}],"Views":["a"]}')
put("page_issue_forms", '{"Id":5,"Title":"Edit","StatusId":2,"Archived":false}')
put("page_patch_issues", '{"IssueIds":[1,2,3],"Operations":{"/AssignedToUserId":5,"/DueDate":"2024-02-02T00:00:00Z",'
    '"/LabelIds":[1],"/CustomAttributes":[{"id":1,"type":"Text","Value":"v"}]}}')
put("page_patch_issues", '[{"op":"replace","path":"/StatusId","value":3}]')
put("page_fetch_request", '{"url":"https://api.example.com/v3/hubs","method":"GET",'
    '"headers":{"Accept":"*/*","X":null},"body":""}')
put("page_fetch_request", '{"Code":200,"Headers":{"Content-Type":"application/json","N":5},"Body":"[]"}')
put("page_conversation_requests", '{"HubId":"4f1c","ProjectId":101,"IssueId":5001,"ViewpointId":30001,'
    '"AttachmentId":80001,"CommentId":70001}')
put("page_conversation_requests", '{"IssueId":5001,"ViewpointId":30002,"Comment":"Seen here","MentionedUsers":[2],'
    '"MentionedTeams":[1701]}')
put("page_conversation_requests", '{"IssueId":5001,"Filename":"/tmp/x/report.pdf","Mimetype":"application/pdf"}')
put("page_edit_requests", '{"Title":"t","StatusId":1302,"Disciplines":[3,4],"Confidentiality":[8],'
    '"DueDate":"2024-03-05T14:07:09Z","CustomAttributes":[{"ProjectAttributeId":7,"ProjectAttributeValueIds":[70]},'
    '{"ProjectAttributeId":8,"Value":"free"},{"Value":"orphan"}]}')
for content_type in ("image/png", "image/svg+xml", "image/png;$(touch x)", "image/../../etc/passwd", "image/.."):
    put("page_edit_requests", content_type)
put("page_issue_actions", '{"IssueId":5001,"ViewPointId":30001}')
put("page_issue_actions", '{"IssueId":5001,"StatusId":1302,"TypeId":1401,"PriorityId":1204,"AssignedTo":4}')
put("page_issue_actions", "nordbau")
put("page_issue_actions", "evil.test/x?")
put("page_conversation_requests", '{"IssueId":5001,"Filename":"/tmp/x/../y/./z//report.pdf","Mimetype":"text/plain"}')
for attachment in issues[0].get("Attachments", [])[:1]:
    put("page_conversation_requests", compact({k: v for k, v in attachment.items() if k != "Text"}))
put("dictionary", '{"Accept":"*/*","X":null,"N":5,"B":true,"A":[1],"O":{}}')

for text in ("2024-03-05T14:07:09Z", "2024-03-05T14:07:09.123+01:00", "2024-03-05T14:07:09,5-0530",
             "2024-03-05T14:07:09+01", "1970-01-01T00:00:00", "2038-01-19T03:14:08Z", "2024-02-30T00:00:00Z"):
    put("date_time", text)
for text in ("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}", "3f2504e0-4f89-11d3-9a0c-0305e82c3301",
             "00000000-0000-0000-0000-000000000000", "not a guid"):
    put("guid", text)
for text in ("https://api.corvanta.com/v3/hubs/a%2Fb/projects?x=1&y=%C3%BC#frag",
             "http://[::1]:8080/p?q", "https://user:pw@host:443", "/relative/../path?q=a+b", "?only=query",
             "http://127.0.0.1:2346/?code=abc&state=xyz&iss=https%3A%2F%2Fid.example"):
    put("uri", text)
put("listener_query", "/?code=SplxlOBeZQQYbYS6WxSbIA&state=af0ifjsldkj&iss=https%3A%2F%2Fid.example")
put("listener_query", "/a/b?x=1&!flag&y?z=%41%zz%4")
put("listener_request", "GET /?code=abc&state=xyz HTTP/1.1\r\nHost: 127.0.0.1:2346\r\nConnection: close\r\n\r\n")
put("listener_request", "POST /cb HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello")
put("listener_request", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n")
put("http_response", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n[]")
put("http_response", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nX-A: 1\r\nX-A: 2\r\n"
    "Transfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n0\r\nTrailer: t\r\n\r\n")
put("http_response", "HTTP/1.0 404 Not Found\r\n\r\nno length, up to the end")
put("http_response", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n")
put("listener_session", "GET /?code=abc&state=xyz HTTP/1.1\r\nHost: 127.0.0.1:2346\r\n\r\n"
    "GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\nPOST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"
    "GET /last HTTP/1.1\r\nConnection: close\r\n\r\nGET /after-close HTTP/1.1\r\n\r\n")
put("listener_session", "GET / HTTP/1.0\r\n\r\n")
put("listener_session", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" + "x" * 1024 + "\r\n1\r\ny\r\n")
put("listener_session", "GET /" + "a" * 9000 + " HTTP/1.1\r\n\r\n")
for text in ("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n[]",
             "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
             "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n0\r\n\r\n",
             "HTTP/1.0 404 Not Found\r\n\r\nup to the end", "HTTP/1.1 204 No Content\r\n\r\n"):
    put("https_response", text)
put("sign_in_records", '{"issuer":"https://id.example","authorization_endpoint":"https://id.example/connect/authorize",'
    '"token_endpoint":"https://id.example/connect/token","end_session_endpoint":"https://id.example/connect/endsession",'
    '"scopes_supported":["openid","offline_access"],"code_challenge_methods_supported":["S256"],'
    '"claims_parameter_supported":true}')
put("sign_in_records", '{"access_token":"a.b.c","refresh_token":"r","token_type":"Bearer","expires_in":3600,'
    '"refresh_expires_in":7200,"not-before-policy":0,"id_token":"h.p.s","scope":"openid"}')
put("id_token_claims", '{"sub":"42","iss":"https://id.example","aud":"client","exp":1700000000}')
put("id_token_claims", '{"sub":9000000000,"nested":{"a":[1,[2,[3]]]}}')
put("id_token_claims", "eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiIxMjMifQ.c2ln")
for text in ("https://api.corvanta.com/v3/hubs?x=1", "https://myhub.corvanta.com/a", "https://127.0.0.1%00.corvanta.com/",
             "https://u@api.corvanta.com/", "https://API.CORVANTA.COM:443/", "https://%61pi.corvanta.com/",
             "https://evil.com#.corvanta.com", "https://[::1]/"):
    put("relay_address", text)
put("multipart_framing", b"\x00name\r\n\"q\\\\ \x01type\r\n\x00\\ \x01{}\\ --------------------------------"
    b"---28947758029299\r\ncontents\x02")
put("multipart_framing", bytes(range(256)))
put("settings_file", '{"UserName":"alice","LastHub":"4f1c","LastProject":101}\0')
put("settings_file", '{"RefreshToken":"old","UserName":"bob"}')

for text in ("aGVsbG8=", "AAECAwQF/w==", "iVBORw0KGgo", "", "QQ", "====", "a b"):
    put("base64", text)
for text in ("data:image/png;base64, iVBORw0KGgo=", "aGVs\r\nbG8=", "DATA:image/jpeg;BASE64,AAECAA==", "aGVsbG9=",
             "data:image/png,aGVsbG8="):
    put("page_issue_image", text)


class Provider:
    """Writes the bytes from which the fuzzer's data provider reads the values given here, in the same
    order: texts from the front, numbers and choices from the back (the last byte first)."""

    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()

    def number(self, value, size=1):
        self.back += value.to_bytes(size, "big")

    def raw(self, data):
        self.front += data

    def text(self, value):
        self.front += value.encode("utf-8").replace(b"\\", b"\\\\") + b"\\ "

    def data(self):
        return bytes(self.front) + bytes(reversed(self.back))


# The page script values' target: one value (kinds in the target's order), then the page and the
# handler. Each value says first whether it repeats an earlier one (0 = it does).
KINDS = ["absent", "undefined", "bool", "integer", "double", "null", "text", "array", "object", "function"]


def script_value(p, value):
    p.number(1)
    if value is None:
        p.number(KINDS.index("absent"))
    elif isinstance(value, bool):
        p.number(KINDS.index("bool"))
        p.number(int(value))
    elif isinstance(value, int):
        p.number(KINDS.index("integer"))
        p.number(value + 2**31, 4)
    elif isinstance(value, float):
        p.number(KINDS.index("double"))
        p.number(0)
        p.number(2**63, 8)
    elif isinstance(value, str):
        p.number(KINDS.index("text"))
        p.text(value)
    elif isinstance(value, list):
        p.number(KINDS.index("array"))
        p.number(len(value))
        for item in value:
            script_value(p, item)
    elif isinstance(value, dict):
        p.number(KINDS.index("object"))
        p.text("o")
        p.number(len(value))
        for name, item in value.items():
            p.text(name)
            script_value(p, item)
    elif value is Ellipsis:
        p.number(KINDS.index("undefined"))
    else:
        p.number(KINDS.index(value.kind))
        p.text(value.name)


class Function:
    kind = "function"
    name = "f"


HANDLERS = ["answers", "raises host exception", "raises std exception", "raises other"]


def page_call(value, page=None, handler="answers", message=""):
    p = Provider()
    script_value(p, value)
    p.number(1 if page is None else 0)
    if page is not None:
        p.text(page)
    p.number(HANDLERS.index(handler))
    p.text(message)
    put("page_script_values", p.data())


page_call(12)
page_call(-2**31, handler="raises host exception", message="bad %s %n")
page_call("12", page="https://pages.example.test.evil.com/index.html")
page_call("caf\u00e9 \U0001F600", handler="raises std exception", message="x")
page_call([5, "6", True, None, -7])
page_call([1, [2]])
page_call({"a": 1, "b": [..., 2.5]}, handler="raises other")
page_call(Function(), page="HTTPS://PAGES.EXAMPLE.TEST?x")
page_call(..., page="https://pages.example.test@evil.com/")


def devtools_stream(bound, reads):
    """The DevTools target: the message bound, then each read's size and bytes."""
    p = Provider()
    p.number(bound - 1, 2)
    for data in reads:
        p.number(len(data) - 1, 2)
        p.raw(data)
    put("devtools_messages", p.data())


reply = b'{"id":1,"result":{"result":{"type":"string","value":"ok"}}}'
call = (b'{"method":"Runtime.bindingCalled","sessionId":"S1","params":{"name":"corvantaCall",'
        b'"payload":"3\\nACAPI\\ngetIssues\\n[\\"{\\\\\\"ProjectId\\\\\\":101}\\"]","executionContextId":1}}')
arguments = '[1,[2,{"a":null,"b":true}],-0.5,1e300,"\\u00e9 \\u2028",2147483648]'.encode()
stream = reply + b"\0" + call + b"\0" + arguments + b"\0" + b'{"id":2,'
devtools_stream(512, [stream[:40], stream[40:200], stream[200:]])
devtools_stream(16, [b'{"id":3}\0' + b'{"method":"Page.loadEventFired","params":{}}\0[0.1]\0'])
devtools_stream(256, [b'["A\\ud800B",{"\\udc00":"\\ud83d\\ude42\\ud83d"}]\0'])



# A page's calls through the binding: whole, partial, without an id, arguments too deep.
for payload in ['3\nACAPI\ngetIssues\n["{\\"ProjectId\\":101}"]', "4\nACAPI\nsetWindowTitle\n[[1,2],[\"x\"]]",
                "5\nHost", "x\nHost\necho\n[1]", "6\nA\nf\n" + "[" * 40 + "]" * 40]:
    put("binding_payloads", payload)


def devtools_dispatch(messages):
    """The dispatch target: each message as raw text (the choice byte says so)."""
    p = Provider()
    for message in messages:
        p.number(1)
        p.text(message)
    put("devtools_dispatch", p.data())


main = '{"method":"Page.frameNavigated","sessionId":"S","params":{"frame":{"id":"MAIN","url":"https://127.0.0.1/index.html"}}}'
made = ('{"method":"Runtime.executionContextCreated","sessionId":"S","params":{"context":{"id":1,'
        '"origin":"https://127.0.0.1","uniqueId":"u1","auxData":{"isDefault":true,"frameId":"MAIN"}}}}')
framed = made.replace('"id":1', '"id":2').replace('"MAIN"', '"PORT"').replace("127.0.0.1", "127.0.0.1:8443")
devtools_dispatch([main, made, framed, '{"method":"Runtime.executionContextDestroyed","sessionId":"S",'
                   '"params":{"executionContextId":1}}', '{"method":"Runtime.executionContextsCleared","params":{}}'])
devtools_dispatch([reply.decode(), '{"id":5,"error":{"message":"No target"}}', "[1]"])
# A page's texts with lone surrogates, as the browser writes them: a title, a string cut through an
# emoji, halves out of order, and a pair.
devtools_dispatch(['{"id":7,"result":{"result":{"type":"string","value":"A\\ud800B"}}}',
                   '{"method":"Page.frameNavigated","sessionId":"S","params":{"frame":{"id":"MAIN",'
                   '"url":"https://127.0.0.1/\\udc00","name":"\\ud83d\\ude42\\ud83d \\ude42\\ud83d"}}}'])

# Project files: the sample project, and small ones at the edges the reader checks.
put("project_file", open(os.path.join(ROOT, "apps", "standin-host", "samples", "harbour-office.json"), "rb").read())
element = ('{"guid":"0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C","type":"Wall","story":1,'
           '"box":{"min":[0,0,0],"max":[1,1,1]},"shownIn3D":false,"ifcGuid":"3El1YNNWzRUvumXC04zk1A",'
           '"externalIfcGuid":"2vnxz$5O1KqBRcEg5yFVXd"}')
put("project_file", '{"format":"addon-host-project","version":1,"stories":[{"index":1,"level":3.2,"name":"One"},'
    '{"index":-1,"level":-3}],"currentStory":1,"elements":[' + element + '],'
    '"geolocation":{"north":-6.283185307179586,"surveyPoint":[1e6,-1e6,0]},'
    '"camera":{"position":[0,0,0],"target":[1,0,0],"viewCone":179,"roll":-360}}')
put("project_file", '{"format":"addon-host-project","version":1,"elements":[{"guid":"{0f3c3b12-8a4d-4c6e-9b1f-2d3e4f5a6b7c}",'
    '"type":70,"box":{"min":[0,0,2],"max":[1,1,1]}}]}')
put("project_file", '{"format":"addon-host-project","version":2}')
put("project_file", '{"format":"addon-host-project","version":1,"navigator":[{"map":2,"items":['
    '{"guid":"11111111-0000-4000-8000-000000000001","type":"Folder","name":"f"},'
    '{"guid":"11111111-0000-4000-8000-000000000002","parent":"11111111-0000-4000-8000-000000000001",'
    '"type":"Axonometry","name":"x","id":"X1","camera":{"position":[0,0,9],"target":[0,0,0]}},'
    '{"guid":"11111111-0000-4000-8000-000000000003","type":2,"name":"s","story":0}]},{"map":4}]}')

# Resource files: the add-on's own, and small ones at the edges the reader checks.
put("resource_file", open(os.path.join(ROOT, "src", "plugin", "resources", "CorvantaConnector.rsrc.json"), "rb").read())
put("resource_file", '{"STR#": {"1": ["a", "\\u00e9"]}, "MENU": {"-32768": []}, "DIALOG": {"2": [[[0.1, -0E98]]]}}')
put("resource_file", '{"MDID": [4294967295, 0], "PALETTE": {"32768": {}}}')

# The bounded JSON reader: numbers at the edges of what a double holds, beside strings and keys
# that look like numbers, and malformed numbers.
put("bounded_json", '{"-0": "1e999", "a\\"[, 0e309": [0e309, -0 ,1E+2, -0.0, 18446744073709551616], "z": -0}')
put("bounded_json", "[1" + "0" * 400 + "e-400, 0." + "0" * 399 + "1e400, 1e309, 1.8e308, 1e-400, 5e-324]")
put("bounded_json", '[-, 01, 1., 1.e5, 1e, 1e+, .5, +1, -Infinity, 0e309 x]')
# Lone surrogates, more than one: in a key, after a pair, after an escaped backslash.
put("bounded_json", '{"\\udc00\\udc01": ["ok", "\\ud83d\\ude00\\udfff\\\\\\udc02"]}')
# User scripts: the host program's sample session, and lines at the edges the parser checks.
put("user_script", open(os.path.join(ROOT, "apps", "standin-host", "samples", "short-session.txt"), "rb").read())
put("user_script", "dialog 120\nwait-for-page ready 60\npage-run\tsave() # and close\nend-dialog\n"
    "click-point 6 -0.6 1.5e0\nscreenshot-3d a-1\nselect-shown 3\nask-selection\nwait-for dialogs-done 3600\n")
put("user_script", "choose-menu-item 32500 99999\n")

# The "parameterJson" texts of the highlight commands: a GUID, a type number, arrays of them.
for text in ("00000000-0000-0000-0000-000000000001", " 1abc", "-7", "99999999999", '["x",1,null,{}]',
             '[1,"2",3.5,"47"]', '["00000000-0000-0000-0000-000000000001"]', "[" * 300, "{}"):
    put("command_parameters", text)

# Member names of every record, as JSON strings: the fuzzer splices them into texts.
keys = set()
for folder in ("src/plugin/src/models", "src/plugin/src"):
    for name in sorted(os.listdir(os.path.join(ROOT, folder))):
        if name.endswith(".hpp"):
            text = open(os.path.join(ROOT, folder, name), encoding="utf-8").read()
            keys.update(re.findall(r'Property<[^;]*?\{\s*"([^"\\]+)"\s*\}', text, re.S))
with open(os.path.join(ROOT, "fuzz", "json.dict"), "w", encoding="utf-8") as f:
    f.write("# JSON member names of the records (fuzz/make-seeds.py writes this file)\n")
    for key in sorted(keys):
        f.write('"\\"%s\\":"\n' % key)
    for token in ("{", "}", "[", "]", ":", ",", "null", "true", "false", "-0", "1e308", "\\u0000", "\\ud800",
                  "2024-01-01T00:00:00Z", "+01:00"):
        f.write('"%s"\n' % token.replace("\\", "\\\\").replace('"', '\\"'))
