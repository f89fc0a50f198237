-- wrk: QK_Marca.Pesquisar for one brand, as PHP SoapClient sends it.
wrk.method = "POST"
wrk.path = (os.getenv("QK_PATH_PREFIX") or "") .. "/soap/QK_Marca"  -- below a web server's prefix
wrk.headers["Content-Type"] = "text/xml; charset=utf-8"
wrk.headers["SOAPAction"] = '"urn:uQKMarcaIntf-QK_Marca#Pesquisar"'
wrk.headers["Authorization"] = os.getenv("QK_AUTHORIZATION")  -- a caller's, when set
wrk.body = '<?xml version="1.0" encoding="UTF-8"?>\n' ..
  '<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"' ..
  ' xmlns:ns1="urn:uQKMarcaIntf-QK_Marca" xmlns:xsd="http://www.w3.org/2001/XMLSchema"' ..
  ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"' ..
  ' xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"' ..
  ' SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">' ..
  '<SOAP-ENV:Body><ns1:Pesquisar><Codigo_Marca xsi:type="xsd:int">' ..
  (os.getenv("QK_MARCA") or "1") ..
  '</Codigo_Marca></ns1:Pesquisar></SOAP-ENV:Body></SOAP-ENV:Envelope>'

local bad = 0
response = function(status, headers, body)
  if status ~= 200 or not body:find("<Codigo[^>]*>0</Codigo>") then bad = bad + 1 end
end
done = function(summary, latency, requests)
  io.write(string.format("QK_BAD_RESPONSES %d\n", bad))
end
