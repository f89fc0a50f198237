// Calls one operation through JAX-WS stubs as a caller of a service that needs
// HTTP Basic credentials: args[0] the document/literal WSDL (a URL, loaded
// with the same credentials, or a local file), args[1] the operation, args[2]
// its arguments as a JSON array, in the order of the request's members. The
// stubs wsimport made are on the class path, their service class given as
// -Dqk.service=CLASS. The credentials come from the environment, never the
// command line: QK_CALLER and QK_PASSWORD (none when unset). A self-signed
// certificate is trusted as any Java program trusts one: a trust store given
// with -Djavax.net.ssl.trustStore.
//
// Prints one line: Codigo TAB Mensagem; or "HTTP" TAB the status when the
// service refused the call (or the WSDL); or "FAULT" TAB the fault's message.
import java.io.File;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.Authenticator;
import java.net.PasswordAuthentication;
import java.net.URL;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.jws.WebMethod;
import javax.jws.WebService;
import javax.xml.bind.annotation.XmlType;
import javax.xml.ws.BindingProvider;
import javax.xml.ws.Service;
import javax.xml.ws.soap.SOAPFaultException;

public class CallWithCredentials {
  public static void main(String[] args) {
    String wsdl = args[0];
    String operation = args[1];
    List<String> values = parseJsonArray(args[2]);
    String caller = System.getenv("QK_CALLER");
    String password = System.getenv("QK_PASSWORD") == null ? "" : System.getenv("QK_PASSWORD");
    try {
      URL url = wsdl.contains("://") ? new URL(wsdl) : new File(wsdl).toURI().toURL();
      // A WSDL read from the service at run time goes through java.net, which
      // asks the default authenticator on every 401, the calls' too, and asks
      // again after each refusal, up to 20 times: it answers once for each
      // WSDL, and for nothing else.
      if (caller != null) {
        Set<String> answered = ConcurrentHashMap.newKeySet();
        Authenticator.setDefault(new Authenticator() {
          protected PasswordAuthentication getPasswordAuthentication() {
            String requested = getRequestingURL().toString();
            if (!requested.contains("/wsdl/") || !answered.add(requested))
              return null;
            return new PasswordAuthentication(caller, password.toCharArray());
          }
        });
      }
      Object port = newPort(url);
      // The calls carry the port's credentials.
      if (caller != null) {
        Map<String, Object> ctx = ((BindingProvider) port).getRequestContext();
        ctx.put(BindingProvider.USERNAME_PROPERTY, caller);
        ctx.put(BindingProvider.PASSWORD_PROPERTY, password);
      }
      Object answer = call(port, operation, values);
      Object status = member(answer, "StatusRetorno");
      if (status == null)
        status = member(answer, "Requisicao");
      if (status == null)
        status = answer;
      System.out.println(member(status, "Codigo") + "\t" + member(status, "Mensagem"));
    } catch (Throwable e) {
      String refusal = refusal(e);
      if (refusal.startsWith("ERROR"))
        e.printStackTrace();
      System.out.println(refusal);
    }
  }

  // The port of the generated service class named by -Dqk.service, made
  // from `wsdl`.
  static Object newPort(URL url) throws Throwable {
    Class<?> serviceClass = Class.forName(System.getProperty("qk.service"));
    Service service;
    try {
      service = (Service) serviceClass.getConstructor(URL.class).newInstance(url);
    } catch (InvocationTargetException e) {
      throw e.getCause();
    }
    for (Method m : serviceClass.getMethods())
      if (m.getParameterCount() == 0 && m.getReturnType().isAnnotationPresent(WebService.class))
        return m.invoke(service);
    throw new IllegalStateException("no port in " + serviceClass);
  }

  // Calls `operation` with `values` given to the request's members in their
  // order (text converted to each member's type); its answer.
  static Object call(Object port, String operation, List<String> values) throws Throwable {
    for (Class<?> i : port.getClass().getInterfaces())
      for (Method m : i.getMethods()) {
        WebMethod wm = m.getAnnotation(WebMethod.class);
        if (wm == null || !wm.operationName().equals(operation))
          continue;
        Class<?> type = m.getParameterTypes()[0];
        String[] order = type.getAnnotation(XmlType.class).propOrder();
        if (order.length != values.size())
          throw new IllegalArgumentException(operation + " takes " + order.length + " arguments");
        Object request = type.getConstructor().newInstance();
        for (int k = 0; k < order.length; k++) {
          Field field = type.getDeclaredField(order[k]);
          field.setAccessible(true);
          field.set(request, JaxWsCalls.convert(field.getType(), values.get(k)));
        }
        try {
          return m.invoke(port, request);
        } catch (InvocationTargetException e) {
          throw e.getCause();
        }
      }
    throw new IllegalArgumentException("no operation " + operation);
  }

  // The member of a generated class named `element` in the XML; null when
  // it has none.
  static Object member(Object v, String element) throws Exception {
    for (Field field : v.getClass().getDeclaredFields())
      if (!Modifier.isStatic(field.getModifiers())
          && JaxWsCalls.elementName(field).equals(element)) {
        field.setAccessible(true);
        return field.get(v);
      }
    return null;
  }

  // How a refusal shows: the status of a refused request, or the fault.
  static String refusal(Throwable e) {
    Pattern status = Pattern.compile("(?:HTTP response code:|HTTP status code) (\\d+)");
    for (Throwable t = e; t != null; t = t.getCause()) {
      if (t instanceof SOAPFaultException)
        return "FAULT\t" + ((SOAPFaultException) t).getFault().getFaultString();
      Matcher m = status.matcher(String.valueOf(t.getMessage()));
      if (m.find())
        return "HTTP\t" + m.group(1);
    }
    return "ERROR\t" + String.valueOf(e).replaceAll("\\s+", " ");
  }

  // The values of a JSON array of strings, numbers, booleans and nulls, as
  // text (null for null).
  static List<String> parseJsonArray(String json) {
    String text = json.trim();
    List<String> values = new ArrayList<>();
    Matcher m = Pattern.compile("\\s*(?:\"((?:[^\"\\\\]|\\\\.)*)\"|([^,\\]\\s]+))\\s*([,\\]])")
                    .matcher(text);
    if (text.matches("\\[\\s*\\]"))
      return values;
    for (int at = 1; text.startsWith("[") && m.region(at, text.length()).lookingAt();
         at = m.end()) {
      String value = m.group(1) != null ? unescape(m.group(1)) : m.group(2);
      values.add("null".equals(value) && m.group(1) == null ? null : value);
      if (m.group(3).equals("]")) {
        if (m.end() == text.length())
          return values;
        break;
      }
    }
    throw new IllegalArgumentException("not a JSON array: " + json);
  }

  static String unescape(String s) {
    StringBuilder b = new StringBuilder();
    for (int i = 0; i < s.length(); i++) {
      char c = s.charAt(i);
      if (c != '\\') {
        b.append(c);
        continue;
      }
      char e = s.charAt(++i);
      switch (e) {
        case 'n':
          b.append('\n');
          break;
        case 't':
          b.append('\t');
          break;
        case 'r':
          b.append('\r');
          break;
        case 'b':
          b.append('\b');
          break;
        case 'f':
          b.append('\f');
          break;
        case 'u':
          b.append((char) Integer.parseInt(s.substring(i + 1, i + 5), 16));
          i += 4;
          break;
        default:
          b.append(e);
      }
    }
    return b.toString();
  }
}
