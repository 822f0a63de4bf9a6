package android.content;
public class Intent {
    private final String name;
    public Intent() { this(""); }
    /** Not in the real class: names the view it stands for. */
    public Intent(String name) { this.name = name; }
    public String toString() { return name; }
}
